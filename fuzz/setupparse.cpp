// SPDX-License-Identifier: GPL-2.0-or-later
//
// Hands the input to the settings parser as a stored setting (name, a NUL
// byte, value) and checks the record: only a key matched regardless of case
// is taken, a start page is cut at 255 characters, a number is read as
// atoi() reads it (held at the int range), and no other field changes.

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/check.h"
#include "settings/settings.h"

namespace {

// Index of Name in SettingRows without regard to case, -1 if none.
int KeyOf(const std::string &Name)
{
  for (int k = 0; k < eSettingCount; k++) {
    const char *Key = SettingRows[k].key;
    if (Name.size() != strlen(Key))
      continue;
    bool Same = true;
    for (size_t i = 0; i < Name.size() && Same; i++)
      Same = tolower((unsigned char)Name[i]) == tolower((unsigned char)Key[i]);
    if (Same)
      return k;
  }
  return -1;
}

// The number that atoi() reads from Text, held at the int range.
int NumberOf(const std::string &Text)
{
  size_t i = 0;
  while (i < Text.size() && Text[i] && strchr(" \t\n\v\f\r", Text[i]))
    i++;
  bool Negative = false;
  if (i < Text.size() && (Text[i] == '-' || Text[i] == '+'))
    Negative = Text[i++] == '-';
  long long Value = 0;
  for (; i < Text.size() && Text[i] >= '0' && Text[i] <= '9'; i++) {
    Value = Value * 10 + (Text[i] - '0');
    if (Value > 1LL << 32)
      Value = 1LL << 32;
  }
  Value = Negative ? -Value : Value;
  return int(Value < INT_MIN ? INT_MIN : Value > INT_MAX ? INT_MAX : Value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  std::string Bytes(reinterpret_cast<const char *>(Data), Size);
  std::string Name, Value;
  SplitAtNul(Bytes, Name, Value);
  cVurazivaruSetup Setup, Before;
  bool Result = Setup.Parse(Name.c_str(), Value.c_str());
  int Key = KeyOf(Name);
  VZ_CHECK(Result == (Key >= 0), "Parse result");
  for (int k = 0; k < eSettingCount; k++) {
    if (k != Key)
      VZ_CHECK(Setup.Same(Before, k), "a field of another key changed");
  }
  VZ_CHECK(Setup.startURL[eMaxUrlLength] == '\0' && Setup.FFstartURL[eMaxUrlLength] == '\0',
           "start page not terminated");
  if (Key >= 0) {
    const tSetting &k = SettingRows[Key];
    if (k.text)
      VZ_CHECK(Value.substr(0, eMaxUrlLength) == Setup.*k.text, "start page");
    else
      VZ_CHECK(Setup.*k.number == NumberOf(Value), "number");
  }
  return 0;
}
