// SPDX-License-Identifier: GPL-2.0-or-later
// The full-screen OSD in a terminal, for a person at the keyboard.
#ifndef VDRHOST_TERMINAL_H
#define VDRHOST_TERMINAL_H

#include <string>

#include <vdr/keys.h>

class cOsdObject;

// What the view shows and where its keys go: vdrhost's own OSD, or that of
// a real VDR listed over SVDRP.
class cTerminalOsd {
public:
  virtual ~cTerminalOsd() {}
  // The open object, null when none is open.
  virtual const cOsdObject *Object() const = 0;
  // Hands Key to the OSD.
  virtual void ProcessKey(eKeys Key) = 0;
  // Called while no key comes; true when the screen should change.
  virtual bool Tick() = 0;
  // The OSD's status message (ISO-8859-1, as the host's texts), shown on
  // the status line; "" for none.
  virtual std::string Message() const { return ""; }
};

// Runs the terminal session on Osd until q; the terminal is restored on
// every way out.
int RunTerminal(cTerminalOsd &Osd);

#endif
