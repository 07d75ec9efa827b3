// SPDX-License-Identifier: GPL-2.0-or-later

#include "sysconfig/util.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The words of the value types, indexed by Util::Type.
const char *const TypeWords[] = {
  "undefined", "text", "numtext", "hex", "ip", "bool", "number", "selection",
};
// Taken from the array and compared with Type values: a word added above needs its enumerator at
// the same index in Util::Type.
const int TypeWordCount = int(sizeof(TypeWords) / sizeof(TypeWords[0]));

// Text for a message line: a null text is shown as "NULL".
const char *Shown(const char *Text)
{
  return Text ? Text : "NULL";
}

} // namespace

char *Util::Strdupnew(const char *Text)
{
  if (!Text)
    return NULL;
  size_t length = strlen(Text);
  char *copy = new (std::nothrow) char[length + 1];
  if (copy)
    memcpy(copy, Text, length + 1);
  return copy;
}

char *Util::Strdupnew(const char *Text, int Count)
{
  if (!Text)
    return NULL;
  size_t size = Count > 0 ? size_t(Count) : 0;
  char *copy = new (std::nothrow) char[size + 1];
  if (!copy)
    return NULL;
  // strnlen stops after size characters, so Text needs no NUL within its first Count. The memset
  // then writes at least the terminator: "ab" with Count 5 copies 2 bytes and clears the other 4
  // of 6.
  size_t length = strnlen(Text, size);
  memcpy(copy, Text, length);
  memset(copy + length, 0, size + 1 - length);
  return copy;
}

char *Util::Strdupnew(const char *Text1, const char *Text2)
{
  if (!Text1 || !Text2)
    return NULL;
  size_t length1 = strlen(Text1);
  size_t length2 = strlen(Text2);
  char *copy = new (std::nothrow) char[length1 + length2 + 1];
  if (!copy)
    return NULL;
  memcpy(copy, Text1, length1);
  memcpy(copy + length1, Text2, length2 + 1);
  return copy;
}

bool Util::isNumber(const char *Text, int &Value)
{
  Value = 0;
  if (!Text)
    return false;
  // A sign or a space fails too, and the digits before it stay in Value: "12a" returns false with
  // Value 12.
  for (const char *p = Text; *p; p++) {
    if (*p < '0' || *p > '9')
      return false;
    int digit = *p - '0';
    // Tested before multiplying, as signed overflow is undefined. At 214748364 a digit 7 passes
    // and gives 2147483647; a digit 8 lowers the limit to 214748363, so Value becomes INT_MAX and
    // further digits keep it there.
    if (Value > (INT_MAX - digit) / 10)
      Value = INT_MAX; // too large for an int: stays at the largest int
    else
      Value = Value * 10 + digit;
  }
  return true;
}

bool Util::isBool(const char *Text, bool &Value)
{
  if (Text) {
    if (strcmp(Text, "true") == 0 || strcmp(Text, "yes") == 0) {
      Value = true;
      return true;
    }
    if (strcmp(Text, "false") == 0 || strcmp(Text, "no") == 0) {
      Value = false;
      return true;
    }
  }
  printf("Illegal Bool value %s found\n", Shown(Text));
  return false;
}

bool Util::isBool(const char *Text, int &Value)
{
  bool b = false;
  if (!isBool(Text, b))
    return false;
  Value = b ? 1 : 0;
  return true;
}

bool Util::isType(const char *Text, Type &Value)
{
  if (Text) {
    // Starts past eUndefined, so the text "undefined" is refused although typeToStr() can return
    // it.
    for (int i = eUndefined + 1; i < TypeWordCount; i++) {
      if (strcmp(Text, TypeWords[i]) == 0) {
        Value = Type(i);
        return true;
      }
    }
  }
  printf("Illegal Type value %s found\n", Shown(Text));
  return false;
}

const char *Util::typeToStr(Type Value)
{
  // Both bounds are needed: a Type can hold negative values and values beyond the array.
  if (Value > eUndefined && Value < TypeWordCount)
    return TypeWords[Value];
  return TypeWords[eUndefined];
}

const char *Util::boolToStr(bool Value)
{
  return Value ? "yes" : "no";
}
