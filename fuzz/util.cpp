// SPDX-License-Identifier: GPL-2.0-or-later
//
// Runs the value helpers on the input and checks them against plain
// readings of their rules: the decimal, boolean and type checks, the type
// words, and the three kinds of copies.

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/check.h"
#include "sysconfig/util.h"

namespace {

const char *const TypeWords[] = {
  "undefined", "text", "numtext", "hex", "ip", "bool", "number", "selection",
};

// Value of the leading decimal digits of Text, held at INT_MAX when larger;
// Digits tells whether the whole text is digits.
int LeadingNumber(const std::string &Text, bool &Digits)
{
  long long Value = 0;
  Digits = true;
  for (char c : Text) {
    if (c < '0' || c > '9') {
      Digits = false;
      break;
    }
    Value = Value * 10 + (c - '0');
    if (Value > INT_MAX)
      Value = INT_MAX;
  }
  return int(Value);
}

void CheckNumber(const std::string &Text)
{
  bool Digits = false;
  int Expected = LeadingNumber(Text, Digits);
  int Value = -1;
  VZ_CHECK(Util::isNumber(Text.c_str(), Value) == Digits, "isNumber result");
  VZ_CHECK(Value == Expected, "isNumber value");
}

void CheckBool(const std::string &Text)
{
  bool IsTrue = Text == "true" || Text == "yes";
  bool IsFalse = Text == "false" || Text == "no";
  for (int Start = 0; Start < 2; Start++) {
    bool b = Start != 0;
    VZ_CHECK(Util::isBool(Text.c_str(), b) == (IsTrue || IsFalse), "isBool result");
    VZ_CHECK(b == (IsTrue || (!IsFalse && Start != 0)), "isBool value");
  }
  int i = 42;
  VZ_CHECK(Util::isBool(Text.c_str(), i) == (IsTrue || IsFalse), "isBool(int) result");
  VZ_CHECK(i == (IsTrue ? 1 : IsFalse ? 0 : 42), "isBool(int) value");
}

void CheckType(const std::string &Text)
{
  int Expected = 0;
  for (int t = 1; t < 8; t++) {
    if (Text == TypeWords[t])
      Expected = t;
  }
  Util::Type Value = Util::eUndefined;
  VZ_CHECK(Util::isType(Text.c_str(), Value) == (Expected != 0), "isType result");
  VZ_CHECK(int(Value) == Expected, "isType value");
  if (Expected)
    VZ_CHECK(Text == Util::typeToStr(Value), "type word does not read back");
}

void CheckTypeWord(int32_t Value)
{
  const char *Expected = Value >= 1 && Value <= 7 ? TypeWords[Value] : "undefined";
  VZ_CHECK(strcmp(Util::typeToStr(Util::Type(Value)), Expected) == 0, "typeToStr");
}

void CheckCopies(const std::string &First, const std::string &Second, int Count)
{
  char *Copy = Util::Strdupnew(First.c_str());
  VZ_CHECK(Copy && First == Copy, "copy");
  delete[] Copy;
  Copy = Util::Strdupnew(First.c_str(), Count);
  VZ_CHECK(Copy, "counted copy");
  for (int i = 0; i <= Count; i++) {
    char Expected = size_t(i) < First.size() && i < Count ? First[size_t(i)] : '\0';
    VZ_CHECK(Copy[i] == Expected, "counted copy content");
  }
  delete[] Copy;
  Copy = Util::Strdupnew(First.c_str(), Second.c_str());
  VZ_CHECK(Copy && First + Second == Copy, "joined copy");
  delete[] Copy;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // the checks report bad texts on stdout; nobody reads that here
  if (!freopen("/dev/null", "w", stdout))
    fprintf(stderr, "stdout stays open\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  std::string Bytes(reinterpret_cast<const char *>(Data), Size);
  std::string First, Second;
  SplitAtNul(Bytes, First, Second);
  CheckNumber(First);
  CheckBool(First);
  CheckType(First);
  uint32_t Word = 0;
  for (size_t i = 0; i < 4 && i < Size; i++)
    Word = (Word << 8) | Data[i];
  CheckTypeWord(int32_t(Word));
  CheckCopies(First, Second, Size ? Data[Size - 1] : 0);
  return 0;
}
