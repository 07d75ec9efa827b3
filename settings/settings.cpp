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

// How many texts a list has.
#define VZ_COUNT(Texts) int(sizeof(Texts) / sizeof(Texts[0]))

// Complete only for true, so that the compiler names it where a row's
// value is outside its range ("incomplete type tWithinRange<false>").
template <bool Within>
struct tWithinRange;
template <>
struct tWithinRange<true> {
  enum { none = 0 };
};

// Value, which the compiler refuses unless it is within [Min, Max]: a row's
// default outside its item's range, or a list longer than eMaxListEntries,
// does not build.
#define VZ_WITHIN(Value, Min, Max) ((Value) + tWithinRange<((Value) >= (Min) && (Value) <= (Max))>::none)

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

// The key of a field: its name.
#define VZ_KEY(Field) #Field

// A row, by the kind of its item: the key and the field, written once as
// the field's name, the default, the text-mode browser's option (or NULL),
// the place on the page, and the item: label, range or texts, the modes that
// show it. Each kind takes the field it edits (a number, or a start page
// text, whose default is DefaultStartURL), and its default within its range:
// the compiler refuses a row that does not fit its kind. The text items get
// eMaxUrlLength as their buffer size with the terminator, so a start page is
// typed with at most one character less.
#define VZ_NUMBER_ROW(Field, Default, Option, Place, Label, Min, Max, Modes)                                           \
  {                                                                                                                    \
    VZ_KEY(Field), NULL, &cVurazivaruSetup::Field, VZ_WITHIN(Default, Min, Max), Option, Place, Label, eItemNumber,    \
      Min, Max, 0, NULL, 0, NULL, Modes                                                                                \
  }
#define VZ_PERCENT_ROW(Field, Default, Option, Place, Label, Min, Max, Step, Modes)                                    \
  {                                                                                                                    \
    VZ_KEY(Field), NULL, &cVurazivaruSetup::Field, VZ_WITHIN(Default, Min, Max), Option, Place, Label,                 \
      eItemPercentage, Min, Max, Step, NULL, 0, NULL, Modes                                                            \
  }
#define VZ_LIST_ROW(Field, Default, Option, Place, Label, Texts, Modes)                                                \
  {                                                                                                                    \
    VZ_KEY(Field), NULL, &cVurazivaruSetup::Field, VZ_WITHIN(Default, 0, VZ_COUNT(Texts) - 1), Option, Place, Label,   \
      eItemList, 0, 0, 0, Texts, VZ_WITHIN(VZ_COUNT(Texts), 1, eMaxListEntries), NULL, Modes                           \
  }
// The mode's list: its texts are the mode table's.
#define VZ_MODE_ROW(Field, Default, Place, Label, Modes)                                                               \
  {                                                                                                                    \
    VZ_KEY(Field), NULL, &cVurazivaruSetup::Field, VZ_WITHIN(Default, 0, eModeCount - 1), NULL, Place, Label,          \
      eItemList, 0, 0, 0, NULL, 0, NULL, Modes                                                                         \
  }
#define VZ_TEXT_ROW(Field, Place, Label, Modes)                                                                        \
  {                                                                                                                    \
    VZ_KEY(Field), &cVurazivaruSetup::Field, NULL, 0, NULL, Place, Label, eItemText, 0, 0, 0, NULL, 0, UrlChars, Modes \
  }

} // namespace

tModeSet ModeBit(int Mode)
{
  return 1u << (Mode >= 0 && Mode < eModeCount ? Mode : int(eModeCount));
}

// One row a setting, by the kinds of row above.
const tSetting SettingRows[] = {
  VZ_MODE_ROW(mode, 0, 10, trNOOP("Mode"), AllModes),
  VZ_TEXT_ROW(startURL, 20, trNOOP("start URL"), TextBrowser),
  VZ_TEXT_ROW(FFstartURL, 100, trNOOP("start URL"), WebBrowser),
  VZ_NUMBER_ROW(fontSize, 14, " -html-user-font-size ", 40, trNOOP("font size"), 8, 20, TextBrowser),
  VZ_NUMBER_ROW(scalepics, 75, " -html-image-scale ", 50, trNOOP("picture scaling (%)"), 1, 100, TextBrowser),
  VZ_NUMBER_ROW(menuFontSize, 14, " -menu-font-size ", 30, trNOOP("font size in menu"), 8, 20, TextBrowser),
  VZ_NUMBER_ROW(transparency, 240, " -transparency ", 60, trNOOP("transparency"), 50, 255, TextBrowser),
  VZ_NUMBER_ROW(margin_x, 30, " -margin_x ", 70, trNOOP("margin horizontal"), 1, 200, TextBrowser),
  VZ_NUMBER_ROW(margin_y, 30, " -margin_y ", 80, trNOOP("margin vertical"), 1, 200, TextBrowser),
  VZ_LIST_ROW(optimize, 1, " -display-optimize ", 90, trNOOP("optimize for"), OptimizeTexts, TextBrowser),
  VZ_PERCENT_ROW(X11alpha, 225, NULL, 110, trNOOP("transparency"), 25, 255, 5, XModes),
  VZ_LIST_ROW(center_full, 0, NULL, 120, trNOOP("scaling mode"), ScalingTexts, XModes),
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
