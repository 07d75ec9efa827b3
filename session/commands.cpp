// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/commands.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "session/modes.h"
#include "session/shellword.h"
#include "settings/settings.h"

bool IsSessionMode(int Mode)
{
  return ModeInfo(Mode) != NULL;
}

bool IsFramebufferMode(int Mode)
{
  const tModeInfo *m = ModeInfo(Mode);
  return m && m->xSession;
}

bool ResolutionWord(const char *Setting, const char *&Word)
{
  static const char *const Words[] = { "1080", "720", "576", "480" };
  int n = Setting ? atoi(Setting) : -1;
  bool known = n >= 0 && n <= 3;
  Word = Words[known ? n : 0];
  return known;
}

namespace {

// "deskrun RESOLUTION PROGRAM", the start of every X session.
cCommandText DeskrunCommand(const char *Resolution, const char *Program)
{
  cCommandText command("deskrun ");
  command += Resolution;
  command += " ";
  command += Program;
  return command;
}

} // namespace

cCommandText WebBrowserCommand(const char *Resolution, const cProxySettings &Proxy)
{
  (void)Proxy;
  cCommandText command = DeskrunCommand(Resolution, "firefox ");
  command += ShellWord(VurazivaruSetup.FFstartURL);
  return command;
}

cCommandText DesktopCommand(const char *Resolution, const cProxySettings &Proxy)
{
  (void)Proxy;
  return DeskrunCommand(Resolution, "kde");
}

cCommandText TextBrowserCommand(const char *Resolution, const cProxySettings &Proxy)
{
  (void)Resolution;
  const cVurazivaruSetup &s = VurazivaruSetup;
  char options[400];
  snprintf(options, sizeof(options),
           " -html-user-font-size %i -html-image-scale %i -menu-font-size %i -transparency %i"
           " -margin_x %i -margin_y %i -display-optimize %i ",
           s.fontSize, s.scalepics, s.menuFontSize, s.transparency, s.margin_x, s.margin_y, s.optimize);
  cCommandText command("vidmuxd -X 1 ;/usr/sbin/links2 ");
  command += ProxyOptions(Proxy);
  command +=
    " --dfb:bg-color=00000000 -driver directfb --dfb:system=fbdev "
    "--dfb:disable-module=keyboard --dfb:disable-module=x11 --dfb:disable-module=i810 "
    "--dfb:disable-module=i830 --dfb:disable-module=ps2mouse --dfb:disable-module=keyboard -g -enable-javascript 1 ";
  command += options;
  command += ShellWord(s.startURL);
  command += " &";
  return command;
}

cCommandText EmulatorCommand(const char *Resolution, const cProxySettings &Proxy)
{
  (void)Proxy;
  return DeskrunCommand(Resolution, "snes");
}

cCommandText StartCommand(int Mode, const char *Resolution, const cProxySettings &Proxy)
{
  const tModeInfo *m = ModeInfo(Mode);
  return m ? m->startCommand(Resolution, Proxy) : cCommandText("");
}

cCommandText StopCommand(int Mode)
{
  const tModeInfo *m = ModeInfo(Mode);
  return cCommandText(m ? m->stopCommand : "chvt 7");
}
