// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal.h"

#include <cstdio>

int RunTerminal(cPluginManager &Plugins, cOsdHost &Osd)
{
  (void)Plugins;
  (void)Osd;
  fprintf(stderr, "vdrhost: the terminal view is not available; use --script\n");
  return 2;
}
