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
  long long value = 0;
  Digits = true;
  for (char c : Text) {
    if (c < '0' || c > '9') {
      Digits = false;
      break;
    }
    value = value * 10 + (c - '0');
    if (value > INT_MAX)
      value = INT_MAX;
  }
  return int(value);
}

void CheckNumber(const std::string &Text)
{
  bool digits = false;
  int expected = LeadingNumber(Text, digits);
  int value = -1;
  VZ_CHECK(Util::isNumber(Text.c_str(), value) == digits, "isNumber result");
  VZ_CHECK(value == expected, "isNumber value");
}

void CheckBool(const std::string &Text)
{
  bool isTrue = Text == "true" || Text == "yes";
  bool isFalse = Text == "false" || Text == "no";
  for (int start = 0; start < 2; start++) {
    bool b = start != 0;
    VZ_CHECK(Util::isBool(Text.c_str(), b) == (isTrue || isFalse), "isBool result");
    VZ_CHECK(b == (isTrue || (!isFalse && start != 0)), "isBool value");
  }
  int i = 42;
  VZ_CHECK(Util::isBool(Text.c_str(), i) == (isTrue || isFalse), "isBool(int) result");
  VZ_CHECK(i == (isTrue ? 1 : isFalse ? 0 : 42), "isBool(int) value");
}

void CheckType(const std::string &Text)
{
  int expected = 0;
  for (int t = 1; t < 8; t++) {
    if (Text == TypeWords[t])
      expected = t;
  }
  Util::Type value = Util::eUndefined;
  VZ_CHECK(Util::isType(Text.c_str(), value) == (expected != 0), "isType result");
  VZ_CHECK(int(value) == expected, "isType value");
  if (expected)
    VZ_CHECK(Text == Util::typeToStr(value), "type word does not read back");
}

void CheckTypeWord(int32_t Value)
{
  const char *expected = Value >= 1 && Value <= 7 ? TypeWords[Value] : "undefined";
  VZ_CHECK(strcmp(Util::typeToStr(Util::Type(Value)), expected) == 0, "typeToStr");
}

void CheckCopies(const std::string &First, const std::string &Second, int Count)
{
  char *copy = Util::Strdupnew(First.c_str());
  VZ_CHECK(copy && First == copy, "copy");
  delete[] copy;
  copy = Util::Strdupnew(First.c_str(), Count);
  VZ_CHECK(copy, "counted copy");
  for (int i = 0; i <= Count; i++) {
    char expected = size_t(i) < First.size() && i < Count ? First[size_t(i)] : '\0';
    VZ_CHECK(copy[i] == expected, "counted copy content");
  }
  delete[] copy;
  copy = Util::Strdupnew(First.c_str(), Second.c_str());
  VZ_CHECK(copy && First + Second == copy, "joined copy");
  delete[] copy;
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
  std::string bytes(reinterpret_cast<const char *>(Data), Size);
  std::string first, second;
  SplitAtNul(bytes, first, second);
  CheckNumber(first);
  CheckBool(first);
  CheckType(first);
  uint32_t word = 0;
  for (size_t i = 0; i < 4 && i < Size; i++)
    word = (word << 8) | Data[i];
  CheckTypeWord(int32_t(word));
  CheckCopies(first, second, Size ? Data[Size - 1] : 0);
  return 0;
}
