// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/commands.h"

#include <cstddef>
#include <cstdlib>

#include "session/modes.h"
#include "session/shellword.h"

bool ResolutionWord(const char *Setting, const char *&Word)
{
  static const char *const Words[] = { "1080", "720", "576", "480" };
  int n = Setting ? atoi(Setting) : -1;
  bool known = n >= 0 && n <= 3;
  Word = Words[known ? n : 0];
  return known;
}

namespace {

// The start command of an X-session Mode: deskrun with the resolution word,
// the mode's program and its start page from Setup, if it takes one.
cCommandText XSessionCommand(const tModeInfo &Mode, const cVurazivaruSetup &Setup, const char *Resolution)
{
  cCommandText command("deskrun ");
  command += Resolution;
  command += " ";
  command += Mode.xProgram;
  if (Mode.startPage) {
    command += " ";
    command += ShellWord(Setup.*Mode.startPage);
  }
  return command;
}

// The start command of the text-mode browser: its options from Setup, the
// proxy options and the mode's start page.
cCommandText TextBrowserCommand(const tModeInfo &Mode, const cVurazivaruSetup &Setup, const cProxySettings &Proxy)
{
  cCommandText command("vidmuxd -X 1 ;/usr/sbin/links2 ");
  command += ProxyOptions(Proxy);
  command +=
    " --dfb:bg-color=00000000 -driver directfb --dfb:system=fbdev "
    "--dfb:disable-module=keyboard --dfb:disable-module=x11 --dfb:disable-module=i810 "
    "--dfb:disable-module=i830 --dfb:disable-module=ps2mouse --dfb:disable-module=keyboard -g -enable-javascript 1 ";
  // The options of the number settings that have one, in the table's order.
  for (int i = 0; i < eSettingCount; i++) {
    const tSetting &k = SettingRows[i];
    if (k.option) {
      command += k.option;
      command.AppendNumber(Setup.*k.number);
    }
  }
  command += " ";
  command += ShellWord(Mode.startPage ? Setup.*Mode.startPage : NULL);
  command += " &";
  return command;
}

} // namespace

cCommandText StartCommand(const cVurazivaruSetup &Setup, const char *Resolution, const cProxySettings &Proxy)
{
  const tModeInfo *m = ModeInfo(Setup.mode);
  if (!m)
    return cCommandText("");
  return m->xProgram ? XSessionCommand(*m, Setup, Resolution) : TextBrowserCommand(*m, Setup, Proxy);
}
