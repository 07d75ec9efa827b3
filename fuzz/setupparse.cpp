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
    const char *key = SettingRows[k].key;
    if (Name.size() != strlen(key))
      continue;
    bool same = true;
    for (size_t i = 0; i < Name.size() && same; i++)
      same = tolower((unsigned char)Name[i]) == tolower((unsigned char)key[i]);
    if (same)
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
  bool negative = false;
  if (i < Text.size() && (Text[i] == '-' || Text[i] == '+'))
    negative = Text[i++] == '-';
  long long value = 0;
  for (; i < Text.size() && Text[i] >= '0' && Text[i] <= '9'; i++) {
    value = value * 10 + (Text[i] - '0');
    if (value > 1LL << 32)
      value = 1LL << 32;
  }
  value = negative ? -value : value;
  return int(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  std::string bytes(reinterpret_cast<const char *>(Data), Size);
  std::string name, value;
  SplitAtNul(bytes, name, value);
  cVurazivaruSetup setup, before;
  bool result = setup.Parse(name.c_str(), value.c_str());
  int key = KeyOf(name);
  VZ_CHECK(result == (key >= 0), "Parse result");
  for (int k = 0; k < eSettingCount; k++) {
    if (k != key)
      VZ_CHECK(setup.Same(before, k), "a field of another key changed");
  }
  VZ_CHECK(setup.startURL[eMaxUrlLength] == '\0' && setup.FFstartURL[eMaxUrlLength] == '\0',
           "start page not terminated");
  if (key >= 0) {
    const tSetting &k = SettingRows[key];
    if (k.text)
      VZ_CHECK(value.substr(0, eMaxUrlLength) == setup.*k.text, "start page");
    else
      VZ_CHECK(setup.*k.number == NumberOf(value), "number");
  }
  return 0;
}
