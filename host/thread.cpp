// SPDX-License-Identifier: GPL-2.0-or-later
#include <vdr/thread.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/hostcore.h"

bool SystemExecDryRun = false;
void (*SleepMsHook)() = NULL;

namespace {

// Blocks for Ms milliseconds, signals or not.
void Sleep(int Ms)
{
  struct timespec t = { Ms / 1000, (Ms % 1000) * 1000000L };
  while (nanosleep(&t, &t) < 0 && errno == EINTR)
    ;
}

} // namespace

void cCondWait::SleepMs(int TimeoutMs)
{
  if (TimeoutMs <= 0)
    return;
  if (!SleepMsHook) {
    Sleep(TimeoutMs);
    return;
  }
  // In slices, so that the view shows the wait as it goes on.
  const int Slice = 250;
  for (int left = TimeoutMs; left > 0; left -= Slice) {
    SleepMsHook();
    Sleep(left < Slice ? left : Slice);
  }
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
  // The child reports a failed exec through this pipe; a successful exec
  // closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) < 0) {
    fprintf(stderr, "vdrhost: cannot start /bin/sh: %m\n");
    return -1;
  }
  pid_t pid = fork();
  if (pid < 0) {
    fprintf(stderr, "vdrhost: cannot start /bin/sh: %m\n");
    close(report[0]);
    close(report[1]);
    return -1;
  }
  if (pid == 0) {
    close(report[0]);
    if (Detached)
      setsid();
    execl("/bin/sh", "sh", "-c", Command, (char *)NULL);
    int error = errno;
    (void)!write(report[1], &error, sizeof(error));
    _exit(127);
  }
  close(report[1]);
  int error = 0;
  ssize_t n;
  while ((n = read(report[0], &error, sizeof(error))) < 0 && errno == EINTR)
    ;
  close(report[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      return -1;
  }
  int result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (n == sizeof(error)) {
    // The shell never ran, so nothing else says why the command did not.
    fprintf(stderr, "vdrhost: /bin/sh could not run the command: %s (status %d)\n", strerror(error), result);
    fflush(stderr);
  }
  return result;
}
