// SPDX-License-Identifier: GPL-2.0-or-later
// The shell commands that start and stop a session of each mode.
#ifndef VURAZIVARU_SESSION_COMMANDS_H
#define VURAZIVARU_SESSION_COMMANDS_H

#include <string>

#include "session/proxy.h"

// Whether Mode is one that starts anything (one of eMode).
bool IsSessionMode(int Mode);
// Whether Mode runs in an X session on the framebuffer.
bool IsFramebufferMode(int Mode);
// The resolution word of the host's HD resolution setting (null: not set);
// false when the setting is missing or not 0 to 3 (Word is then "1080").
bool ResolutionWord(const char *Setting, const char *&Word);
// The start command of Mode from the settings record; "" for a mode that
// starts nothing.
std::string StartCommand(int Mode, const char *Resolution, const cProxySettings &Proxy);
// The stop command of a session started in Mode; "chvt 7" for a mode that
// started nothing.
std::string StopCommand(int Mode);

// The start commands of the modes, as the mode table holds them.
std::string WebBrowserCommand(const char *Resolution, const cProxySettings &Proxy);
std::string DesktopCommand(const char *Resolution, const cProxySettings &Proxy);
std::string TextBrowserCommand(const char *Resolution, const cProxySettings &Proxy);
std::string EmulatorCommand(const char *Resolution, const cProxySettings &Proxy);

#endif
