// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/commands.h"

#include <cstdio>
#include <cstdlib>

#include "settings/settings.h"
#include "session/shellword.h"

bool IsSessionMode(int Mode)
{
  return Mode >= 0 && Mode <= 3;
}

bool IsFramebufferMode(int Mode)
{
  return Mode == 0 || Mode == 1 || Mode == 3;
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

std::string TextModeCommand(const cProxySettings &Proxy)
{
  const cVurazivaruSetup &s = VurazivaruSetup;
  char options[400];
  snprintf(options, sizeof(options),
           " -html-user-font-size %i -html-image-scale %i -menu-font-size %i -transparency %i"
           " -margin_x %i -margin_y %i -display-optimize %i ",
           s.fontSize, s.scalepics, s.menuFontSize, s.transparency, s.margin_x, s.margin_y, s.optimize);
  return std::string("vidmuxd -X 1 ;") + "/usr/sbin/links2 " + ProxyOptions(Proxy) +
         " --dfb:bg-color=00000000 -driver directfb --dfb:system=fbdev " +
         "--dfb:disable-module=keyboard --dfb:disable-module=x11 --dfb:disable-module=i810 " +
         "--dfb:disable-module=i830 --dfb:disable-module=ps2mouse --dfb:disable-module=keyboard -g -enable-javascript 1 " +
         options + ShellWord(s.startURL) + " &";
}

} // namespace

std::string StartCommand(int Mode, const char *Resolution, const cProxySettings &Proxy)
{
  switch (Mode) {
    case 0: return std::string("deskrun") + " " + Resolution + " firefox " + ShellWord(VurazivaruSetup.FFstartURL);
    case 1: return std::string("deskrun") + " " + Resolution + " kde";
    case 2: return TextModeCommand(Proxy);
    case 3: return std::string("deskrun") + " " + Resolution + " snes";
    default: return "";
  }
}

std::string StopCommand(int Mode)
{
  return Mode == 2 ? "killall links2; vidmuxd -X 0" : "chvt 7";
}
