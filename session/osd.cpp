// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/osd.h"

#include <cstdio>

#include <vdr/config.h>
#include <vdr/thread.h>

#include "hdoutput/hdstate.h"
#include "session/commands.h"
#include "session/execute.h"
#include "session/modes.h"
#include "session/note.h"
#include "session/proxy.h"
#include "settings/hostsetting.h"

cVurazivaruOsd::cVurazivaruOsd(const cVurazivaruSetup &Setup) : cOsdMenu("", 0, 0, 0, 0, 0), setup(Setup), startMode(-1)
{
  const char *word;
  if (!ResolutionWord(HostSetting("HDresolution", "kalvero"), word)) {
    printf("ERROR\n"); // the box's log line for an unknown resolution, by design
    fflush(stdout);
  }
  tProxySettings proxy = ReadProxySettings();
  startMode = setup.mode;
  if (!IsSessionMode(startMode))
    return;
  // The note tells what the switch will save before the switch is made,
  // so that a host killed at any point leaves a note to put it right.
  OpenNote();
  tHdSwitch plan = { -1, -1, -1, -1, -1 };
  bool reached = IsFramebufferMode(startMode) && PlanSwitch(plan);
  NoteSession(startMode, plan);
  if (reached)
    switchToHDifAutoFormat();
  Execute(StartCommand(setup, word, proxy));
  if (IsFramebufferMode(startMode))
    SetFbParams();
}

cVurazivaruOsd::~cVurazivaruOsd()
{
  Execute(StopCommand(startMode));
  NoteStopped();
  switchBack();
  ForgetSession();
}

eOSState cVurazivaruOsd::ProcessKey(eKeys Key)
{
  cOsdMenu::ProcessKey(Key);
  if (Key == kBack)
    return osEnd;
  Display();
  return osContinue;
}

void cVurazivaruOsd::Display()
{
  cOsdMenu::Display();
}

void cVurazivaruOsd::SetFbParams()
{
  for (int pass = 0; pass < 4; pass++) {
    setalpha(setup.X11alpha);
    if (setup.center_full)
      setfull();
    else
      setcenter();
    if (pass < 3)
      cCondWait::SleepMs(1000);
  }
}
