// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings/settings.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <stdint.h>
#include <strings.h>

const char *const DefaultStartURL = "http://localhost/";

cVurazivaruSetup VurazivaruSetup;

namespace {

void CopyUrl(char *Field, const char *Value)
{
  strncpy(Field, Value, eMaxUrlLength);
  Field[eMaxUrlLength] = 0;
}

bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

int ParseSettingInt(const char *Value)
{
  const char *p = Value;
  while (IsBlank(*p))
    p++;
  bool negative = false;
  if (*p == '-' || *p == '+')
    negative = *p++ == '-';
  int64_t n = 0;
  const int64_t limit = negative ? -static_cast<int64_t>(INT_MIN) : INT_MAX;
  for (; *p >= '0' && *p <= '9'; p++) {
    n = n * 10 + (*p - '0');
    if (n > limit)
      n = limit; // keep reading the digits, stay at the bound
  }
  return static_cast<int>(negative ? -n : n);
}

// Start page texts take their default from DefaultStartURL.
const tSettingKey SettingKeys[] = {
  { "mode", NULL, &cVurazivaruSetup::mode, 0 },
  { "startURL", &cVurazivaruSetup::startURL, NULL, 0 },
  { "FFstartURL", &cVurazivaruSetup::FFstartURL, NULL, 0 },
  { "fontSize", NULL, &cVurazivaruSetup::fontSize, 14 },
  { "scalepics", NULL, &cVurazivaruSetup::scalepics, 75 },
  { "menuFontSize", NULL, &cVurazivaruSetup::menuFontSize, 14 },
  { "transparency", NULL, &cVurazivaruSetup::transparency, 240 },
  { "margin_x", NULL, &cVurazivaruSetup::margin_x, 30 },
  { "margin_y", NULL, &cVurazivaruSetup::margin_y, 30 },
  { "optimize", NULL, &cVurazivaruSetup::optimize, 1 },
  { "X11alpha", NULL, &cVurazivaruSetup::X11alpha, 225 },
  { "center_full", NULL, &cVurazivaruSetup::center_full, 0 },
};

// The compiler checks that the table has a row for every setting.
typedef char tSettingKeysComplete[sizeof(SettingKeys) / sizeof(SettingKeys[0]) == eSettingCount ? 1 : -1];

cVurazivaruSetup::cVurazivaruSetup()
{
  for (int i = 0; i < eSettingCount; i++) {
    const tSettingKey &k = SettingKeys[i];
    if (k.text)
      CopyUrl(this->*k.text, DefaultStartURL);
    else
      this->*k.number = k.numberDefault;
  }
}

int SettingIndex(const char *Key)
{
  for (int i = 0; i < eSettingCount; i++) {
    if (!strcasecmp(Key, SettingKeys[i].key))
      return i;
  }
  return -1;
}

bool cVurazivaruSetup::Parse(const char *Name, const char *Value)
{
  int i = SettingIndex(Name);
  if (i < 0)
    return false;
  const tSettingKey &k = SettingKeys[i];
  if (k.text)
    CopyUrl(this->*k.text, Value);
  else
    this->*k.number = ParseSettingInt(Value);
  return true;
}

bool cVurazivaruSetup::Same(const cVurazivaruSetup &Other, int Index) const
{
  const tSettingKey &k = SettingKeys[Index];
  return k.text ? !strcmp(this->*k.text, Other.*k.text) : this->*k.number == Other.*k.number;
}

void cVurazivaruSetup::Take(const cVurazivaruSetup &Other, int Index)
{
  const tSettingKey &k = SettingKeys[Index];
  if (k.text)
    memcpy(this->*k.text, Other.*k.text, sizeof(this->*k.text));
  else
    this->*k.number = Other.*k.number;
}
