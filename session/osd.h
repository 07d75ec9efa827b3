// SPDX-License-Identifier: GPL-2.0-or-later
// A running full-screen session: an empty menu that lives while it runs.
#ifndef VURAZIVARU_SESSION_OSD_H
#define VURAZIVARU_SESSION_OSD_H

#include <vdr/osdbase.h>

#include "settings/settings.h"

// Starts the session of the mode of the settings record when made; Back
// closes it, and deleting it runs the stop command and gives the HD output
// back.
class cVurazivaruOsd : public cOsdMenu {
private:
  const cVurazivaruSetup &setup; // the settings record, read anew where the session reads it
  int startMode;                 // the mode the session was started in; its stop command follows it
public:
  // Starts the session of Setup's mode; Setup must outlive the session.
  explicit cVurazivaruOsd(const cVurazivaruSetup &Setup);
  virtual ~cVurazivaruOsd();
  // Back closes the session; every other key redraws it.
  virtual eOSState ProcessKey(eKeys Key);
  virtual void Display();
  // Applies the framebuffer image's alpha and placement from the settings
  // record, four times over three seconds.
  void SetFbParams();
};

#endif
