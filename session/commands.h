// SPDX-License-Identifier: GPL-2.0-or-later
// The shell commands that start and stop a session of each mode.
#ifndef VURAZIVARU_SESSION_COMMANDS_H
#define VURAZIVARU_SESSION_COMMANDS_H

#include "session/proxy.h"
#include "session/text.h"

// Whether Mode is one that starts anything (one of eMode).
bool IsSessionMode(int Mode);
// Whether Mode runs in an X session on the framebuffer.
bool IsFramebufferMode(int Mode);
// The resolution word of the host's HD resolution setting (null: not set);
// false when the setting is missing or not 0 to 3 (Word is then "1080").
bool ResolutionWord(const char *Setting, const char *&Word);
// The start command of Mode from the settings record; "" for a mode that
// starts nothing.
cCommandText StartCommand(int Mode, const char *Resolution, const cProxySettings &Proxy);
// The stop command of a session started in Mode; "chvt 7" for a mode that
// started nothing.
cCommandText StopCommand(int Mode);

// The start commands of the modes, as the mode table holds them.
cCommandText WebBrowserCommand(const char *Resolution, const cProxySettings &Proxy);
cCommandText DesktopCommand(const char *Resolution, const cProxySettings &Proxy);
cCommandText TextBrowserCommand(const char *Resolution, const cProxySettings &Proxy);
cCommandText EmulatorCommand(const char *Resolution, const cProxySettings &Proxy);

#endif
