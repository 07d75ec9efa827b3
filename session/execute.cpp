// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/execute.h"

#include <cstdio>

#include <vdr/thread.h>

// Flushes the log line first, so it precedes the command's own output.
void Execute(const char *Command)
{
  printf("executing: %s\n", Command);
  fflush(stdout);
  SystemExec(Command);
}
