// SPDX-License-Identifier: GPL-2.0-or-later
#include "plugin/settings.h"

#include <climits>
#include <cstring>
#include <stdint.h>
#include <strings.h>

// Holds the plugin's one settings record and fills it from name and value texts. The constructor
// sets the defaults first, and Parse then overwrites the field of a name it knows, so a setting
// that is never passed in keeps its default. Numbers go through ParseSettingInt, which bounds them
// to the range of int but not to what a setting can use.
const char *const DefaultStartURL = "http://localhost/";

cVurazivaruSetup VurazivaruSetup;

namespace {

void CopyUrl(char *Field, const char *Value)
{
  // strncpy writes no terminator when the value fills the field, so the next line sets the last
  // byte; longer addresses are cut there.
  strncpy(Field, Value, eMaxUrlLength);
  Field[eMaxUrlLength] = 0;
}

bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

// Reads like atoi, but stops at the bounds of int: "12px" gives 12, and text without leading
// digits gives 0.
int ParseSettingInt(const char *Value)
{
  const char *p = Value;
  while (IsBlank(*p))
    p++;
  bool negative = false;
  if (*p == '-' || *p == '+')
    negative = *p++ == '-';
  int64_t n = 0;
  // The negative bound is one larger, so INT_MIN is widened before negation. For "-2147483649" the
  // last digit takes n past 2147483648, and the result is -2147483648.
  const int64_t limit = negative ? -static_cast<int64_t>(INT_MIN) : INT_MAX;
  for (; *p >= '0' && *p <= '9'; p++) {
    n = n * 10 + (*p - '0');
    if (n > limit)
      n = limit; // keep reading the digits, stay at the bound
  }
  return static_cast<int>(negative ? -n : n);
}

cVurazivaruSetup::cVurazivaruSetup()
{
  CopyUrl(startURL, DefaultStartURL);
  CopyUrl(FFstartURL, DefaultStartURL);
  fontSize = 14;
  optimize = 1;
  scalepics = 75;
  menuFontSize = 14;
  transparency = 240;
  margin_x = 30;
  margin_y = 30;
  X11alpha = 225;
  mode = 0;
  center_full = 0;
}

bool cVurazivaruSetup::Parse(const char *Name, const char *Value)
{
  if (!strcasecmp(Name, "startURL"))
    CopyUrl(startURL, Value);
  else if (!strcasecmp(Name, "FFstartURL"))
    CopyUrl(FFstartURL, Value);
  else {
    static const struct { const char *key; int cVurazivaruSetup::*field; } ints[] = {
      { "fontSize", &cVurazivaruSetup::fontSize },
      { "optimize", &cVurazivaruSetup::optimize },
      { "scalepics", &cVurazivaruSetup::scalepics },
      { "menuFontSize", &cVurazivaruSetup::menuFontSize },
      { "transparency", &cVurazivaruSetup::transparency },
      { "margin_x", &cVurazivaruSetup::margin_x },
      { "margin_y", &cVurazivaruSetup::margin_y },
      { "X11alpha", &cVurazivaruSetup::X11alpha },
      { "mode", &cVurazivaruSetup::mode },
      { "center_full", &cVurazivaruSetup::center_full },
    };
    for (size_t i = 0; i < sizeof(ints) / sizeof(ints[0]); i++) {
      if (!strcasecmp(Name, ints[i].key)) {
        this->*ints[i].field = ParseSettingInt(Value);
        return true;
      }
    }
    return false;
  }
  return true;
}
