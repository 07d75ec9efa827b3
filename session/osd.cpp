// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/osd.h"

#include <cstdio>

#include <vdr/config.h>
#include <vdr/thread.h>

#include "hdoutput/hdstate.h"
#include "session/commands.h"
#include "session/proxy.h"
#include "settings/hostsetting.h"
#include "settings/settings.h"

namespace {

// Logs Command as the box's log shows it, then runs it.
void Execute(const char *Command)
{
  printf("executing: %s\n", Command);
  fflush(stdout);
  SystemExec(Command);
}

} // namespace

cVurazivaruOsd::cVurazivaruOsd() : cOsdMenu("", 0, 0, 0, 0, 0), startMode(-1)
{
  const char *word;
  if (!ResolutionWord(HostSetting("HDresolution", "kalvero"), word)) {
    printf("ERROR\n");
    fflush(stdout);
  }
  cProxySettings proxy = ReadProxySettings();
  startMode = VurazivaruSetup.mode;
  if (!IsSessionMode(startMode))
    return;
  if (IsFramebufferMode(startMode))
    switchToHDifAutoFormat();
  Execute(StartCommand(startMode, word, proxy));
  if (IsFramebufferMode(startMode))
    SetFbParams();
}

cVurazivaruOsd::~cVurazivaruOsd()
{
  Execute(StopCommand(startMode));
  switchBack();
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
    setalpha(VurazivaruSetup.X11alpha);
    if (VurazivaruSetup.center_full)
      setfull();
    else
      setcenter();
    if (pass < 3)
      cCondWait::SleepMs(1000);
  }
}
