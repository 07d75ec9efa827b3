// SPDX-License-Identifier: GPL-2.0-or-later
// tether: runs a command, inside the sandbox, so that it never outlives the
// program that started it. The command and everything it starts run in a
// pid namespace of their own, whose first process is tether's; tether
// passes SIGTERM, SIGINT and SIGHUP on to the command and ends with its
// exit status. When the caller ends first, however it ends (SIGKILL
// included: a parent-death signal tells), the namespace and all in it are
// killed, and the caller's directory for the run is removed with the mounts
// below it.
//
//   tether CALLER-PID DIR COMMAND [ARG...]
//
// CALLER-PID is the caller's pid, which must be tether's parent (else the
// caller is gone already); DIR the directory that goes with the caller.
// Exit status: the command's, 128 and the signal's number when a signal
// ended it, 125 when it could not be run.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "testsupport/files.h"

namespace {

// The signals that tether and its first process wait for.
sigset_t Waited()
{
  sigset_t set;
  sigemptyset(&set);
  for (int s : { SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGCHLD })
    sigaddset(&set, s);
  return set;
}

void Nothing(int)
{
}

// Takes the waited signals in with sigwaitinfo only. A handler is set as
// well: a namespace's first process gets no signal it leaves at its default.
void HoldSignals()
{
  sigset_t set = Waited();
  sigprocmask(SIG_BLOCK, &set, nullptr);
  struct sigaction a = {};
  a.sa_handler = Nothing;
  for (int s : { SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGCHLD })
    sigaction(s, &a, nullptr);
}

// The signals as a command expects them: at their defaults, none blocked.
void ReleaseSignals()
{
  struct sigaction a = {};
  a.sa_handler = SIG_DFL;
  for (int s : { SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGCHLD })
    sigaction(s, &a, nullptr);
  sigset_t set = Waited();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// An exit status as a code: its own, or 128 and the signal's number.
int CodeOf(int Status)
{
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

int RemoveEntry(const char *Path, const struct stat *, int, struct FTW *)
{
  if (remove(Path) != 0 && errno != ENOENT)
    fprintf(stderr, "tether: %s: %s\n", Path, strerror(errno));
  return 0;
}

// Unmounts what is mounted at or below Dir, the deepest first, and removes
// Dir with all it holds.
void RemoveRun(const std::string &Dir)
{
  std::string mounts;
  ReadWholeFile("/proc/self/mountinfo", mounts);
  std::vector<std::string> points;
  for (const auto &line : SplitLines(mounts)) {
    // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT ...; blanks in the point are \040.
    size_t b = 0;
    for (int field = 0; field < 4 && b != std::string::npos; field++)
      b = line.find(' ', b + 1);
    if (b == std::string::npos)
      continue;
    std::string point = line.substr(b + 1, line.find(' ', b + 1) - b - 1);
    if (point == Dir || point.compare(0, Dir.size() + 1, Dir + "/") == 0)
      points.push_back(point);
  }
  std::sort(points.rbegin(), points.rend());
  for (const auto &p : points)
    umount2(p.c_str(), MNT_DETACH);
  nftw(Dir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// The namespace's first process: starts the command, passes the signals on
// to it, takes in every process that ends (orphans come to it), and ends
// with the command. It dies with tether: Alive is the pipe tether holds
// the other end of.
[[noreturn]] void FirstProcess(char **Command, int Alive)
{
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  pollfd p = { Alive, POLLIN, 0 };
  if (poll(&p, 1, 0) > 0)
    _exit(125); // tether ended before the signal was asked for
  pid_t command = fork();
  if (command == 0) {
    close(Alive);
    ReleaseSignals();
    execvp(Command[0], Command);
    fprintf(stderr, "tether: %s: %s\n", Command[0], strerror(errno));
    _exit(125);
  }
  if (command < 0)
    _exit(125);
  sigset_t set = Waited();
  for (;;) {
    siginfo_t info;
    int s = sigwaitinfo(&set, &info);
    if (s == SIGCHLD) {
      int status;
      for (pid_t done; (done = waitpid(-1, &status, WNOHANG)) > 0;) {
        if (done == command)
          _exit(CodeOf(status)); // the rest of the namespace is killed with this process
      }
    }
    else if (s == SIGTERM || s == SIGINT || s == SIGHUP)
      kill(command, s);
  }
}

} // namespace

int main(int argc, char *argv[])
{
  if (argc < 4) {
    fprintf(stderr, "usage: tether CALLER-PID DIR COMMAND [ARG...]\n");
    return 125;
  }
  pid_t caller = pid_t(atol(argv[1]));
  std::string dir = argv[2];
  HoldSignals();
  // Asked for before the caller is looked at, so that its end is never missed.
  prctl(PR_SET_PDEATHSIG, SIGUSR1);
  if (getppid() != caller) {
    RemoveRun(dir);
    return 125;
  }
  int alive[2];
  if (pipe(alive) != 0 || unshare(CLONE_NEWPID) != 0) {
    fprintf(stderr, "tether: cannot make a pid namespace: %s\n", strerror(errno));
    return 125;
  }
  pid_t first = fork();
  if (first == 0) {
    close(alive[1]);
    FirstProcess(argv + 3, alive[0]);
  }
  close(alive[0]);
  if (first < 0) {
    fprintf(stderr, "tether: cannot fork: %s\n", strerror(errno));
    return 125;
  }
  // From here on the process ends with _exit: its new children would go to
  // the pid namespace, which has ended with the first process, so it can
  // start none (as the leak check of a sanitizer build would at exit).
  sigset_t set = Waited();
  for (;;) {
    siginfo_t info;
    int s = sigwaitinfo(&set, &info);
    int status;
    if (s == SIGCHLD && waitpid(first, &status, WNOHANG) == first)
      _exit(CodeOf(status));
    if (s == SIGTERM || s == SIGINT || s == SIGHUP)
      kill(first, s);
    else if (s == SIGUSR1 && getppid() != caller) {
      // The caller is gone: so is everything it started.
      kill(first, SIGKILL);
      waitpid(first, &status, 0);
      RemoveRun(dir);
      _exit(128 + SIGKILL);
    }
  }
}
