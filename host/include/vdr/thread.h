// SPDX-License-Identifier: GPL-2.0-or-later
// Blocking helpers of the host: waits and running shell commands.
#ifndef VDRHOST_THREAD_H
#define VDRHOST_THREAD_H

// Waiting on the calling thread.
class cCondWait {
public:
  // Blocks for TimeoutMs milliseconds.
  static void SleepMs(int TimeoutMs);
};

// Called by SleepMs about every quarter of a second while it waits, for the
// host's own view (a plugin that waits on the main thread holds the host
// up); may be null.
extern void (*SleepMsHook)();

// Runs Command with /bin/sh -c and returns its exit status once the shell
// has ended (-1 when it could not be started).
int SystemExec(const char *Command, bool Detached = false);

#endif
