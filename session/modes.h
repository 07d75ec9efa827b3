// SPDX-License-Identifier: GPL-2.0-or-later
// The session modes: what each value of the mode setting starts, in one table.
#ifndef VURAZIVARU_SESSION_MODES_H
#define VURAZIVARU_SESSION_MODES_H

#include "session/text.h"

struct cProxySettings;

// The values of the mode setting that start a session; any other value
// starts nothing.
enum eMode {
  eModeWebBrowser,  // the web browser (firefox) in an X session
  eModeDesktop,     // a KDE desktop in an X session
  eModeTextBrowser, // the text-mode browser links2 on DirectFB
  eModeEmulator,    // the games emulator (snes) in an X session
  eModeCount
};

// Builds a mode's start command from the settings record, the resolution
// word of the X session and the proxy values.
typedef cCommandText (*tStartCommand)(const char *Resolution, const cProxySettings &Proxy);

// Everything that differs between the modes. Texts are English and are
// translated where they are shown.
struct tModeInfo {
  const char *entryText;      // the plugin's main-menu entry in this mode
  const char *pageText;       // the mode's name on the setup page
  bool xSession;              // runs in an X session on the framebuffer
  tStartCommand startCommand; // the command that starts the session
  const char *stopCommand;    // the command that ends it
  bool offered;               // offered on the setup page (the offered modes come first)
};

// What Mode is; null for a value that starts nothing.
const tModeInfo *ModeInfo(int Mode);
// How many modes the setup page offers: modes 0 to this number less one.
int OfferedModes();

#endif
