// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard of the terminal view: its bytes as the host's keys.
#ifndef VDRHOST_KEYBOARD_H
#define VDRHOST_KEYBOARD_H

#include <string>

#include <vdr/keys.h>

// A key from the keyboard, or the view's own keys; tkUnknown for one that
// is neither.
enum eTermKey { tkNone, tkHost, tkQuit, tkRedraw, tkUnknown };

// Turns the keyboard's bytes into keys.
class cKeyboard {
private:
  int fd;
  std::string pending; // bytes read and not yet used
  std::string unknown; // the bytes of the last tkUnknown key
  // Waits up to TimeoutMs for more bytes; false when none came.
  bool Fill(int TimeoutMs);
  // The key of an escape sequence (pending begins with ESC).
  eTermKey Escape(eKeys &Key);
public:
  explicit cKeyboard(int Fd) : fd(Fd) {}
  // Waits up to TimeoutMs for a key.
  eTermKey Get(int TimeoutMs, eKeys &Key);
  // The last tkUnknown key as a person reads it ("x", "ESC [15~", "^G").
  std::string Unknown() const;
};

#endif
