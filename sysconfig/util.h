// SPDX-License-Identifier: GPL-2.0-or-later
//
// Small text helpers of the system configuration file: owned copies of
// strings and checks that turn a value's text into a number, a boolean or a
// value type.

#ifndef VURAZIVARU_SYSCONFIG_UTIL_H
#define VURAZIVARU_SYSCONFIG_UTIL_H

// Static helpers only; the class holds no data.
class Util {
public:
  // Type of a configuration value, stored as a 32-bit int.
  enum Type {
    eUndefined = 0, // no type; never accepted by isType()
    eText = 1,
    eNumText = 2,
    eHex = 3,
    eIp = 4,
    eBool = 5,
    eNumber = 6,
    eSelection = 7,
    // Not types: the bounds give Type the range of a 32-bit int, so that
    // any stored value is a value of the type (the language of the box's
    // compilers has no enumerations of a given size).
    eTypeLowest = -0x7fffffff - 1,
    eTypeHighest = 0x7fffffff
  };
  // Util is called on the class; an instance, which nothing needs, has
  // nothing to set up.
  Util() {}
  // Nor anything to release.
  ~Util() {}
  // Copy of Text made with new[] (caller releases it with delete[]);
  // null for a null Text, and where memory runs out (each of the three).
  static char *Strdupnew(const char *Text);
  // The first Count characters of Text (fewer if Text is shorter) in an
  // array of Count + 1 characters padded with NULs; null for a null Text.
  // A negative Count is taken as 0.
  static char *Strdupnew(const char *Text, int Count);
  // Text1 followed by Text2 in a new[] array; null if either is null.
  static char *Strdupnew(const char *Text1, const char *Text2);
  // Checks that Text is decimal digits only and stores their value in
  // Value (0 first; values beyond the int range are stored as INT_MAX).
  // An empty text is a number (0); a null text is not.
  static bool isNumber(const char *Text, int &Value);
  // Checks for "true"/"yes" or "false"/"no" and stores the result in Value;
  // any other text is reported on stdout and leaves Value unchanged.
  static bool isBool(const char *Text, bool &Value);
  // Like isBool(const char *, bool &), storing 1 or 0.
  static bool isBool(const char *Text, int &Value);
  // Checks for one of the type words (those of typeToStr()) and stores its
  // type in Value; any other text is reported on stdout and leaves Value
  // unchanged.
  static bool isType(const char *Text, Type &Value);
  // The word of Value; "undefined" for eUndefined and for any value out of
  // range.  The text is a shared constant.
  static const char *typeToStr(Type Value);
  // "yes" or "no"; the text is a shared constant.
  static const char *boolToStr(bool Value);
};

#endif // VURAZIVARU_SYSCONFIG_UTIL_H
