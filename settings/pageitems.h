// SPDX-License-Identifier: GPL-2.0-or-later
// What the setup page shows of each setting, as a table: the label, the kind
// of item, its range or allowed characters and the modes that show it.
#ifndef VURAZIVARU_SETTINGS_PAGEITEMS_H
#define VURAZIVARU_SETTINGS_PAGEITEMS_H

#include "settings/settings.h"

// The kinds of item that edit a setting on the setup page.
enum eItemKind {
  eItemNumber,    // a number within [min, max], stepped or typed
  eItemList,      // one text of a list; the chosen index is the value
  eItemText,      // a start page, typed with the allowed characters
  eItemPercentage // a number within [min, max] in steps, shown as a percentage
};

// Most entries a list item has; the compiler checks every list against it.
enum { eMaxListEntries = eModeCount };

// The modes that show an item: bit N for mode N.
typedef unsigned int tModeSet;

// The bit of Mode in a tModeSet; every value that is no mode has the one
// bit above the modes.
tModeSet ModeBit(int Mode);

// One item of the setup page. Texts are English and are translated where
// they are shown.
struct tPageItem {
  const char *key;            // the setting it edits, a key of SettingKeys
  const char *label;          // its label
  eItemKind kind;             // the kind of item
  int min;                    // number, percentage: the lowest value
  int max;                    // number, percentage: the highest value
  int step;                   // percentage: the step of Left and Right
  const char *const *entries; // list: its texts, or null for the modes' names (the mode table's)
  int entryCount;             // list: how many texts entries holds
  const char *chars;          // text: the characters it may be typed with
  tModeSet modes;             // the modes that show it
};

// Every item of the setup page in the order of the page, one for each
// setting. The layout walks it and adds the items that the current mode
// shows; a new setting is a new row here.
extern const tPageItem PageItems[];

#endif
