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
  // Takes one stored setting; false when Name is none of the keys of SettingKeys.
  bool Parse(const char *Name, const char *Value);
  // Whether the setting of SettingKeys[Index] is the same in Other.
  bool Same(const cVurazivaruSetup &Other, int Index) const;
  // Takes the setting of SettingKeys[Index] from Other.
  void Take(const cVurazivaruSetup &Other, int Index);
};

// One stored setting: its key, the field that holds it, and its default.
// Exactly one of text and number is set.
struct tSettingKey {
  const char *key;                                   // key in the host's setup store
  char (cVurazivaruSetup::*text)[eMaxUrlLength + 1]; // a start page field, or null
  int cVurazivaruSetup::*number;                     // a number field, or null
  int numberDefault;                                 // default of a number field
};

// How many settings the plugin stores.
enum { eSettingCount = 12 };

// Every stored setting, in the order the setup page stores them. Parsing,
// storing and the defaults all walk this table; a new setting is a new
// field of cVurazivaruSetup, a new row here and one in PageItems
// (settings/pageitems.h).
extern const tSettingKey SettingKeys[];

// The row of SettingKeys whose key is Key in any letter case, as the host
// matches keys; -1 when there is none.
int SettingIndex(const char *Key);

// The one settings record of the process.
extern cVurazivaruSetup VurazivaruSetup;

// Converts a setting text as atoi does, but clamps values beyond the
// 32-bit range instead of leaving them undefined.
int ParseSettingInt(const char *Value);

#endif
