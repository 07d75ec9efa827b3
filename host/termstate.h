// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal and the standard streams while the terminal view runs: what
// the view changed, kept where a signal handler can undo it, and the signals
// that end, stop or crash the process.
#ifndef VDRHOST_TERMSTATE_H
#define VDRHOST_TERMSTATE_H

#include <csignal>
#include <cstddef>
#include <termios.h>

// What the view changed, kept where a signal handler can undo it.
struct tTerminalState {
  int keyboard = -1;    // standard input, in raw mode while the view runs
  int screen = -1;      // where the view draws
  bool raw = false;     // the keyboard is in raw mode
  bool shown = false;   // the view's screen is shown
  struct termios modes; // the keyboard's modes before
  int stdoutFd = -1;    // the process's standard output before
  int stderrFd = -1;    // the process's standard error before
};

// The one terminal of the process.
extern tTerminalState TermState;
// The signal that ends the view, 0 for none.
extern volatile sig_atomic_t TermStopSignal;
// The terminal was resized or continued: the view draws itself anew.
extern volatile sig_atomic_t TermRedraw;

// Writes all of Text; only calls that a signal handler may make.
void WriteAll(int Fd, const char *Text, size_t Size);
// Gives the terminal and the standard streams back; safe in a signal handler
// and harmless when done twice.
void RestoreTerminal();
// Puts the keyboard into raw mode and shows the view's screen.
bool TakeTerminal();
// Catches the signals that end, crash, stop or resize the view.
void CatchSignals();
// Gives those signals their default actions back.
void ReleaseSignals();
// Where the view draws: the terminal on standard output, or the process's
// controlling terminal.
int ScreenFd();
// Points standard output and standard error at Fd, keeping the old ones.
bool CaptureOutput(int Fd);

#endif
