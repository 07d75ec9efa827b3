// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings/settings.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <stdint.h>
#include <strings.h>

#include "settings/phrases.h"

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

namespace {

// A list's texts and their count; the compiler refuses a list longer than
// eMaxListEntries.
#define VZ_LIST(Texts)                                                                                                 \
  Texts, int(sizeof(Texts) / sizeof(Texts[0]) +                                                                        \
             0 * sizeof(char[sizeof(Texts) / sizeof(Texts[0]) <= eMaxListEntries ? 1 : -1]))

const char *const OptimizeTexts[] = { trNOOP("CRT"), trNOOP("LCD (RGB)"), trNOOP("LCD (BGR)") };
const char *const ScalingTexts[] = { trNOOP("Center"), trNOOP("Full") };

// What a start page may be typed with.
const char *const UrlChars = "abcdefghijklmnopqrstuvwxyz0123456789-_/:.";

// The sets of modes that show an item.
const tModeSet AllModes = ~0u;
const tModeSet TextBrowser = 1u << eModeTextBrowser;
const tModeSet WebBrowser = 1u << eModeWebBrowser;
// The X-session modes, and any value that is no mode.
const tModeSet XModes = XSessionModes | 1u << eModeCount;

// The first columns of a row: the key and the field, written once as the
// field's name, and the default. Start page texts take DefaultStartURL.
#define VZ_TEXT(Field) #Field, &cVurazivaruSetup::Field, NULL, 0
#define VZ_NUMBER(Field, Default) #Field, NULL, &cVurazivaruSetup::Field, Default

// The item columns of a row, by kind. The text items get eMaxUrlLength as
// their buffer size with the terminator, so a start page is typed with at
// most one character less.
#define VZ_NUMBER_ITEM(Label, Min, Max, Modes) Label, eItemNumber, Min, Max, 0, NULL, 0, NULL, Modes
#define VZ_PERCENT_ITEM(Label, Min, Max, Step, Modes) Label, eItemPercentage, Min, Max, Step, NULL, 0, NULL, Modes
#define VZ_LIST_ITEM(Label, Texts, Modes) Label, eItemList, 0, 0, 0, Texts, NULL, Modes
#define VZ_MODE_ITEM(Label, Modes) Label, eItemList, 0, 0, 0, NULL, 0, NULL, Modes
#define VZ_TEXT_ITEM(Label, Modes) Label, eItemText, 0, 0, 0, NULL, 0, UrlChars, Modes

} // namespace

tModeSet ModeBit(int Mode)
{
  return 1u << (Mode >= 0 && Mode < eModeCount ? Mode : int(eModeCount));
}

// A row: the key and field with the default, the text-mode browser's
// option, the place on the page, and the item.
const tSetting SettingRows[] = {
  { VZ_NUMBER(mode, 0), NULL, 10, VZ_MODE_ITEM(trNOOP("Mode"), AllModes) },
  { VZ_TEXT(startURL), NULL, 20, VZ_TEXT_ITEM(trNOOP("start URL"), TextBrowser) },
  { VZ_TEXT(FFstartURL), NULL, 100, VZ_TEXT_ITEM(trNOOP("start URL"), WebBrowser) },
  { VZ_NUMBER(fontSize, 14), " -html-user-font-size ", 40, VZ_NUMBER_ITEM(trNOOP("font size"), 8, 20, TextBrowser) },
  { VZ_NUMBER(scalepics, 75), " -html-image-scale ", 50,
    VZ_NUMBER_ITEM(trNOOP("picture scaling (%)"), 1, 100, TextBrowser) },
  { VZ_NUMBER(menuFontSize, 14), " -menu-font-size ", 30,
    VZ_NUMBER_ITEM(trNOOP("font size in menu"), 8, 20, TextBrowser) },
  { VZ_NUMBER(transparency, 240), " -transparency ", 60, VZ_NUMBER_ITEM(trNOOP("transparency"), 50, 255, TextBrowser) },
  { VZ_NUMBER(margin_x, 30), " -margin_x ", 70, VZ_NUMBER_ITEM(trNOOP("margin horizontal"), 1, 200, TextBrowser) },
  { VZ_NUMBER(margin_y, 30), " -margin_y ", 80, VZ_NUMBER_ITEM(trNOOP("margin vertical"), 1, 200, TextBrowser) },
  { VZ_NUMBER(optimize, 1), " -display-optimize ", 90,
    VZ_LIST_ITEM(trNOOP("optimize for"), VZ_LIST(OptimizeTexts), TextBrowser) },
  { VZ_NUMBER(X11alpha, 225), NULL, 110, VZ_PERCENT_ITEM(trNOOP("transparency"), 25, 255, 5, XModes) },
  { VZ_NUMBER(center_full, 0), NULL, 120, VZ_LIST_ITEM(trNOOP("scaling mode"), VZ_LIST(ScalingTexts), XModes) },
};

// The compiler checks that the table has a row for every setting; the
// settings' tests, that it has one for every field and a place of its own
// on the page for every row. The places leave room between them, so that a
// new row takes one without moving the others.
typedef char tSettingRowsComplete[sizeof(SettingRows) / sizeof(SettingRows[0]) == eSettingCount ? 1 : -1];

void PageOrder(int Rows[eSettingCount])
{
  // Sorted by insertion: the table is short, and this runs at each layout.
  for (int i = 0; i < eSettingCount; i++) {
    int j = i;
    for (; j > 0 && SettingRows[Rows[j - 1]].pageOrder > SettingRows[i].pageOrder; j--)
      Rows[j] = Rows[j - 1];
    Rows[j] = i;
  }
}

cVurazivaruSetup::cVurazivaruSetup()
{
  for (int i = 0; i < eSettingCount; i++) {
    const tSetting &k = SettingRows[i];
    if (k.text)
      CopyUrl(this->*k.text, DefaultStartURL);
    else
      this->*k.number = k.numberDefault;
  }
}

int SettingIndex(const char *Key)
{
  for (int i = 0; i < eSettingCount; i++) {
    if (!strcasecmp(Key, SettingRows[i].key))
      return i;
  }
  return -1;
}

bool cVurazivaruSetup::Parse(const char *Name, const char *Value)
{
  int i = SettingIndex(Name);
  if (i < 0)
    return false;
  const tSetting &k = SettingRows[i];
  if (k.text)
    CopyUrl(this->*k.text, Value);
  else
    this->*k.number = ParseSettingInt(Value);
  return true;
}

bool cVurazivaruSetup::Same(const cVurazivaruSetup &Other, int Index) const
{
  const tSetting &k = SettingRows[Index];
  return k.text ? !strcmp(this->*k.text, Other.*k.text) : this->*k.number == Other.*k.number;
}

void cVurazivaruSetup::Take(const cVurazivaruSetup &Other, int Index)
{
  const tSetting &k = SettingRows[Index];
  if (k.text)
    memcpy(this->*k.text, Other.*k.text, sizeof(this->*k.text));
  else
    this->*k.number = Other.*k.number;
}
