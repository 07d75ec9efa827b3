// SPDX-License-Identifier: GPL-2.0-or-later
// The plugin's settings record: what the setup page edits and the sessions read.
#ifndef VURAZIVARU_SETTINGS_SETTINGS_H
#define VURAZIVARU_SETTINGS_SETTINGS_H

// Longest start page text, without its terminating zero.
enum { eMaxUrlLength = 255 };

// The start page that both text settings have until one is stored.
extern const char *const DefaultStartURL;

// The values of the mode setting that start a session; any other value
// starts nothing. What each one starts is the mode table's (session/modes.h).
enum eMode {
  eModeWebBrowser,  // the web browser (firefox) in an X session
  eModeDesktop,     // a KDE desktop in an X session
  eModeTextBrowser, // the text-mode browser links2 on DirectFB
  eModeEmulator,    // the games emulator (snes) in an X session
  eModeCount
};

// All stored settings of the plugin; each setup key is spelled like its field.
class cVurazivaruSetup {
public:
  char startURL[eMaxUrlLength + 1];   // start page of the text-mode browser
  char FFstartURL[eMaxUrlLength + 1]; // start page of the web browser in X
  int fontSize;                       // text-mode browser: -html-user-font-size
  int optimize;                       // text-mode browser: -display-optimize (0 CRT, 1 LCD RGB, 2 LCD BGR)
  int scalepics;                      // text-mode browser: -html-image-scale, in percent
  int menuFontSize;                   // text-mode browser: -menu-font-size
  int transparency;                   // text-mode browser: -transparency
  int margin_x;                       // text-mode browser: -margin_x
  int margin_y;                       // text-mode browser: -margin_y
  int X11alpha;                       // alpha of the framebuffer image in the X modes
  int mode;                           // 0 web browser, 1 desktop, 2 text-mode browser, 3 emulator
  int center_full;                    // X modes: 0 centred image, any other value full screen

  // Sets every field to its default.
  cVurazivaruSetup();
  // Takes one stored setting; false when Name is none of the keys of SettingRows.
  bool Parse(const char *Name, const char *Value);
  // Whether the setting of SettingRows[Index] is the same in Other.
  bool Same(const cVurazivaruSetup &Other, int Index) const;
  // Takes the setting of SettingRows[Index] from Other.
  void Take(const cVurazivaruSetup &Other, int Index);
};

// The kinds of item that edit a setting on the setup page.
enum eItemKind {
  eItemNumber,    // a number within [min, max], stepped or typed
  eItemList,      // one text of a list; the chosen index is the value
  eItemText,      // a start page, typed with the allowed characters
  eItemPercentage // a number within [min, max] in steps, shown as a percentage
};

// Most entries a list item has; the compiler checks every list against it.
enum { eMaxListEntries = eModeCount };

// The modes that show an item: bit N for mode N, the bit above them for
// every value that is no mode, and XSessionModes.
typedef unsigned int tModeSet;

// The bit of Mode in a tModeSet; every value that is no mode has the one
// bit above the modes.
tModeSet ModeBit(int Mode);

// In a tModeSet, the modes whose sessions run in X: which ones those are is
// the mode table's (session/modes.h, ShownInMode), written there once.
const tModeSet XSessionModes = 1u << (eModeCount + 1);

// One setting, everything the plugin knows of it: its key and field, its
// default, its option on the text-mode browser's command line, and its item
// on the setup page. Exactly one of text and number is set. Texts are
// English and are translated where they are shown.
struct tSetting {
  const char *key;                                   // key in the host's setup store, spelled like the field
  char (cVurazivaruSetup::*text)[eMaxUrlLength + 1]; // a start page field, or null
  int cVurazivaruSetup::*number;                     // a number field, or null
  int numberDefault;                                 // default of a number field
  const char *option;         // the text-mode browser's option with a blank on each side, or null
  int pageOrder;              // its place on the setup page: the items follow in rising order
  const char *label;          // its item's label
  eItemKind kind;             // the kind of item
  int min;                    // number, percentage: the lowest value
  int max;                    // number, percentage: the highest value
  int step;                   // percentage: the step of Left and Right
  const char *const *entries; // list: its texts, or null for the modes' names (the mode table's)
  int entryCount;             // list: how many texts entries holds
  const char *chars;          // text: the characters it may be typed with
  tModeSet modes;             // the modes that show its item
};

// How many settings the plugin stores.
enum { eSettingCount = 12 };

// Every setting, one row each, in the order the setup page stores them
// (the text-mode browser's options follow it too). Parsing, storing, the
// defaults, the browser's options and the setup page all read this table;
// a new setting is a new field of cVurazivaruSetup and a new row here.
extern const tSetting SettingRows[];

// The rows of SettingRows in the order of the setup page, into Rows.
void PageOrder(int Rows[eSettingCount]);

// The row of SettingRows whose key is Key in any letter case, as the host
// matches keys; -1 when there is none.
int SettingIndex(const char *Key);

// The one settings record of the process.
extern cVurazivaruSetup VurazivaruSetup;

// Converts a setting text as atoi does, but clamps values beyond the
// 32-bit range instead of leaving them undefined.
int ParseSettingInt(const char *Value);

#endif
