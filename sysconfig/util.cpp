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
  size_t Length = strlen(Text);
  char *Copy = new (std::nothrow) char[Length + 1];
  if (Copy)
    memcpy(Copy, Text, Length + 1);
  return Copy;
}

char *Util::Strdupnew(const char *Text, int Count)
{
  if (!Text)
    return NULL;
  size_t Size = Count > 0 ? size_t(Count) : 0;
  char *Copy = new (std::nothrow) char[Size + 1];
  if (!Copy)
    return NULL;
  size_t Length = strnlen(Text, Size);
  memcpy(Copy, Text, Length);
  memset(Copy + Length, 0, Size + 1 - Length);
  return Copy;
}

char *Util::Strdupnew(const char *Text1, const char *Text2)
{
  if (!Text1 || !Text2)
    return NULL;
  size_t Length1 = strlen(Text1);
  size_t Length2 = strlen(Text2);
  char *Copy = new (std::nothrow) char[Length1 + Length2 + 1];
  if (!Copy)
    return NULL;
  memcpy(Copy, Text1, Length1);
  memcpy(Copy + Length1, Text2, Length2 + 1);
  return Copy;
}

bool Util::isNumber(const char *Text, int &Value)
{
  Value = 0;
  if (!Text)
    return false;
  for (const char *p = Text; *p; p++) {
    if (*p < '0' || *p > '9')
      return false;
    int Digit = *p - '0';
    if (Value > (INT_MAX - Digit) / 10)
      Value = INT_MAX; // too large for an int: stays at the largest int
    else
      Value = Value * 10 + Digit;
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
  if (Value > eUndefined && Value < TypeWordCount)
    return TypeWords[Value];
  return TypeWords[eUndefined];
}

const char *Util::boolToStr(bool Value)
{
  return Value ? "yes" : "no";
}
