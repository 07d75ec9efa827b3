// SPDX-License-Identifier: GPL-2.0-or-later
// The remote-control script: one command a line.
#ifndef VDRHOST_SCRIPT_H
#define VDRHOST_SCRIPT_H

#include <cstdio>

class cOsdHost;
class cPluginManager;

// Runs the script read from In; 0 when it ran to its end or to quit,
// 2 when a line was not understood (named on standard error).
int RunScript(FILE *In, const char *Name, cPluginManager &Plugins, cOsdHost &Osd);

#endif
