// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/termstate.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

tTerminalState TermState;
volatile sig_atomic_t TermStopSignal = 0;
volatile sig_atomic_t TermRedraw = 0;

namespace {

const char LeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
const char EnterScreen[] = "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";

} // namespace

// Writes all of Text; only calls that a signal handler may make.
void WriteAll(int Fd, const char *Text, size_t Size)
{
  while (Size > 0) {
    ssize_t n = write(Fd, Text, Size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    Text += n;
    Size -= size_t(n);
  }
}

// Gives the terminal and the standard streams back; safe in a signal handler
// and harmless when done twice.
void RestoreTerminal()
{
  if (TermState.shown) {
    WriteAll(TermState.screen, LeaveScreen, sizeof(LeaveScreen) - 1);
    TermState.shown = false;
  }
  if (TermState.raw) {
    tcsetattr(TermState.keyboard, TCSAFLUSH, &TermState.modes);
    TermState.raw = false;
  }
  if (TermState.stdoutFd >= 0) {
    dup2(TermState.stdoutFd, STDOUT_FILENO);
    close(TermState.stdoutFd);
    TermState.stdoutFd = -1;
  }
  if (TermState.stderrFd >= 0) {
    dup2(TermState.stderrFd, STDERR_FILENO);
    close(TermState.stderrFd);
    TermState.stderrFd = -1;
  }
}

// Puts the keyboard into raw mode and shows the view's screen.
bool TakeTerminal()
{
  struct termios t = TermState.modes;
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(TermState.keyboard, TCSAFLUSH, &t) < 0)
    return false;
  TermState.raw = true;
  WriteAll(TermState.screen, EnterScreen, sizeof(EnterScreen) - 1);
  TermState.shown = true;
  return true;
}

namespace {

// The first of SIGINT, SIGTERM and SIGHUP ends the view in order (the host's
// end steps still run); a second one of them ends the process at once.
void OnStop(int Signal)
{
  if (TermStopSignal) {
    RestoreTerminal();
    signal(Signal, SIG_DFL);
    raise(Signal);
    return;
  }
  TermStopSignal = Signal;
}

// A crash: the terminal first, then the signal's own action.
void OnFatal(int Signal)
{
  RestoreTerminal();
  signal(Signal, SIG_DFL);
  raise(Signal);
}

// Stopped from outside: the terminal is given back while the process waits.
void OnSuspend(int Signal)
{
  (void)Signal;
  int err = errno;
  bool view = TermState.shown;
  if (view) {
    WriteAll(TermState.screen, LeaveScreen, sizeof(LeaveScreen) - 1);
    TermState.shown = false;
  }
  if (TermState.raw)
    tcsetattr(TermState.keyboard, TCSAFLUSH, &TermState.modes);
  kill(getpid(), SIGSTOP);
  // Continued.
  if (TermState.raw) {
    TermState.raw = false;
    TakeTerminal();
  }
  else if (view) {
    WriteAll(TermState.screen, EnterScreen, sizeof(EnterScreen) - 1);
    TermState.shown = true;
  }
  TermRedraw = 1;
  errno = err;
}

void OnResize(int Signal)
{
  (void)Signal;
  TermRedraw = 1;
}

void Catch(int Signal, void (*Handler)(int), int Flags)
{
  struct sigaction sa;
  memset(&sa, 0, sizeof(sa));
  sa.sa_handler = Handler;
  sa.sa_flags = Flags; // no SA_RESTART: a waiting poll returns at once
  sigemptyset(&sa.sa_mask);
  sigaction(Signal, &sa, NULL);
}

// A signal the terminal view catches, its handler and sigaction flags.
struct tCaught {
  int signal;
  void (*handler)(int);
  int flags;
};

const tCaught Caught[] = {
  { SIGINT, OnStop, 0 },     { SIGTERM, OnStop, 0 },
  { SIGHUP, OnStop, 0 },     { SIGSEGV, OnFatal, 0 },
  { SIGBUS, OnFatal, 0 },    { SIGFPE, OnFatal, 0 },
  { SIGILL, OnFatal, 0 },    { SIGABRT, OnFatal, 0 },
  { SIGTSTP, OnSuspend, 0 }, { SIGWINCH, OnResize, SA_RESTART },
};

} // namespace

void CatchSignals()
{
  for (const tCaught &c : Caught)
    Catch(c.signal, c.handler, c.flags);
}

void ReleaseSignals()
{
  for (const tCaught &c : Caught)
    signal(c.signal, SIG_DFL);
}

// Where the view draws: the terminal on standard output, or the process's
// controlling terminal.
int ScreenFd()
{
  if (isatty(STDOUT_FILENO))
    return fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  return open("/dev/tty", O_WRONLY | O_CLOEXEC);
}

bool CaptureOutput(int Fd)
{
  fflush(stdout);
  fflush(stderr);
  TermState.stdoutFd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  TermState.stderrFd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (TermState.stdoutFd < 0 || TermState.stderrFd < 0)
    return false;
  return dup2(Fd, STDOUT_FILENO) >= 0 && dup2(Fd, STDERR_FILENO) >= 0;
}
