// SPDX-License-Identifier: GPL-2.0-or-later
// The full-screen OSD in a terminal, for a person at the keyboard.
#ifndef VDRHOST_TERMINAL_H
#define VDRHOST_TERMINAL_H

class cOsdHost;
class cPluginManager;

// Runs the terminal session until q; the terminal is restored on every way out.
int RunTerminal(cPluginManager &Plugins, cOsdHost &Osd);

#endif
