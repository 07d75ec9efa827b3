// SPDX-License-Identifier: GPL-2.0-or-later
#include <vdr/thread.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

#include "host/hostcore.h"

bool SystemExecDryRun = false;

void cCondWait::SleepMs(int TimeoutMs)
{
  if (TimeoutMs <= 0)
    return;
  struct timespec t = { TimeoutMs / 1000, (TimeoutMs % 1000) * 1000000L };
  while (nanosleep(&t, &t) < 0 && errno == EINTR)
    ;
}

int SystemExec(const char *Command, bool Detached)
{
  fflush(stdout);
  fflush(stderr);
  if (SystemExecDryRun) {
    fprintf(stderr, "vdrhost: dry run, not executed: %s\n", Command);
    fflush(stderr);
    return 0;
  }
  pid_t pid = fork();
  if (pid < 0) {
    fprintf(stderr, "vdrhost: cannot start /bin/sh: %m\n");
    return -1;
  }
  if (pid == 0) {
    if (Detached)
      setsid();
    execl("/bin/sh", "sh", "-c", Command, (char *)NULL);
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
