// SPDX-License-Identifier: GPL-2.0-or-later
// The plugin's setup page, laid out by mode from the table of its items
// (SettingRows of settings/settings.h).
#ifndef VURAZIVARU_SETUP_SETUPMENU_H
#define VURAZIVARU_SETUP_SETUPMENU_H

#include "settings/settings.h"

// VDR 1.4's menuitems.h uses INT_MAX without including <climits>.
#include <climits>
#include <vdr/menuitems.h>

// Edits a settings record in place: the mode, and below it only what that
// mode uses; Ok stores every setting of SettingRows. A setting the user did
// not change on the page is stored as the page found it, even where the
// host's item brought it into its range or rewrote its text. Leaving without Ok (Back) puts the
// settings back as they were when the page opened.
class cMenuVurazivaruSetup : public cMenuSetupPage {
private:
  cVurazivaruSetup &setup;    // the edited record, not owned
  cVurazivaruSetup opened;    // the settings as the page found them
  cVurazivaruSetup shown;     // each setting as its item first showed it
  bool edited[eSettingCount]; // per row of SettingRows: changed by the user
  bool typed[eSettingCount];  // per row of SettingRows: a text whose characters the user may have changed
  bool stored;                // true once Store has run
  cOsdItem *modeItem;         // the item of the mode setting in the current layout
  // Marks the settings that differ from what their items first showed; a
  // text only where the user typed on it.
  void NoteEdits();
protected:
  // Writes every setting to the host's setup store.
  virtual void Store();
public:
  // A page that edits Setup, which must outlive it.
  explicit cMenuVurazivaruSetup(cVurazivaruSetup &Setup);
  // Restores the settings as they were when the page opened, unless stored.
  virtual ~cMenuVurazivaruSetup();
  // The host's handling, then a new layout when the mode may have changed.
  virtual eOSState ProcessKey(eKeys Key);
  // Clears the page and adds the items of the current mode.
  virtual void Setup();
};

#endif
