// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings/pageitems.h"

#include <cstddef>

#include "settings/phrases.h"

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
const tModeSet XModes = 1u << eModeWebBrowser | 1u << eModeDesktop | 1u << eModeEmulator | 1u << eModeCount;

} // namespace

tModeSet ModeBit(int Mode)
{
  return 1u << (Mode >= 0 && Mode < eModeCount ? Mode : int(eModeCount));
}

// The text items get eMaxUrlLength as their buffer size with the
// terminator, so a start page is typed with at most one character less.
const tPageItem PageItems[] = {
  { "mode", trNOOP("Mode"), eItemList, 0, 0, 0, NULL, 0, NULL, AllModes },
  { "startURL", trNOOP("start URL"), eItemText, 0, 0, 0, NULL, 0, UrlChars, TextBrowser },
  { "menuFontSize", trNOOP("font size in menu"), eItemNumber, 8, 20, 0, NULL, 0, NULL, TextBrowser },
  { "fontSize", trNOOP("font size"), eItemNumber, 8, 20, 0, NULL, 0, NULL, TextBrowser },
  { "scalepics", trNOOP("picture scaling (%)"), eItemNumber, 1, 100, 0, NULL, 0, NULL, TextBrowser },
  { "transparency", trNOOP("transparency"), eItemNumber, 50, 255, 0, NULL, 0, NULL, TextBrowser },
  { "margin_x", trNOOP("margin horizontal"), eItemNumber, 1, 200, 0, NULL, 0, NULL, TextBrowser },
  { "margin_y", trNOOP("margin vertical"), eItemNumber, 1, 200, 0, NULL, 0, NULL, TextBrowser },
  { "optimize", trNOOP("optimize for"), eItemList, 0, 0, 0, VZ_LIST(OptimizeTexts), NULL, TextBrowser },
  { "FFstartURL", trNOOP("start URL"), eItemText, 0, 0, 0, NULL, 0, UrlChars, WebBrowser },
  { "X11alpha", trNOOP("transparency"), eItemPercentage, 25, 255, 5, NULL, 0, NULL, XModes },
  { "center_full", trNOOP("scaling mode"), eItemList, 0, 0, 0, VZ_LIST(ScalingTexts), NULL, XModes },
};

// The compiler checks that the table has a row for every setting.
typedef char tPageItemsComplete[sizeof(PageItems) / sizeof(PageItems[0]) == eSettingCount ? 1 : -1];
