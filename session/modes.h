// SPDX-License-Identifier: GPL-2.0-or-later
// The session modes: what each value of the mode setting starts, in one
// table, and the lookups in it. The command builders (session/commands.h)
// build on it.
#ifndef VURAZIVARU_SESSION_MODES_H
#define VURAZIVARU_SESSION_MODES_H

#include "session/text.h"
#include "settings/settings.h"

// Everything that differs between the modes. Texts are English and are
// translated where they are shown.
struct tModeInfo {
  const char *entryText; // the plugin's main-menu entry in this mode
  const char *pageText;  // the mode's name on the setup page
  // The program word that deskrun starts in the mode's X session on the
  // framebuffer; null for the text-mode browser on DirectFB.
  const char *xProgram;
  // The start page setting the program is given, or null for none.
  char (cVurazivaruSetup::*startPage)[eMaxUrlLength + 1];
  const char *stopCommand; // the command that ends the session
  bool offered;            // offered on the setup page (the offered modes come first)
};

// What Mode is; null for a value that starts nothing.
const tModeInfo *ModeInfo(int Mode);
// How many modes the setup page offers: modes 0 to this number less one.
int OfferedModes();
// Whether Mode is one that starts anything (one of eMode).
bool IsSessionMode(int Mode);
// Whether Mode runs in an X session on the framebuffer.
bool IsFramebufferMode(int Mode);
// Whether an item shown in the modes Modes (a setting's) is shown in Mode:
// Mode's bit is among them, or they hold XSessionModes and Mode runs in an
// X session.
bool ShownInMode(tModeSet Modes, int Mode);
// The stop command of a session started in Mode; "chvt 7" for a mode that
// started nothing.
cCommandText StopCommand(int Mode);

#endif
