// SPDX-License-Identifier: GPL-2.0-or-later
// The plugin's setup page, laid out by mode.
#ifndef VURAZIVARU_SETUP_SETUPMENU_H
#define VURAZIVARU_SETUP_SETUPMENU_H

#include <vdr/menuitems.h>

// Edits the settings record in place; Ok stores all twelve settings.
class cMenuVurazivaruSetup : public cMenuSetupPage {
protected:
  virtual void Store();
public:
  cMenuVurazivaruSetup();
  virtual eOSState ProcessKey(eKeys Key);
  // Clears the page and adds the items of the current mode.
  virtual void Setup();
};

#endif
