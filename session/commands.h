// SPDX-License-Identifier: GPL-2.0-or-later
// The shell commands that start and stop a session of each mode.
#ifndef VURAZIVARU_SESSION_COMMANDS_H
#define VURAZIVARU_SESSION_COMMANDS_H

#include "session/proxy.h"
#include "session/text.h"

// Whether Mode is one that starts anything (0 to 3).
bool IsSessionMode(int Mode);
// Whether Mode runs in an X session on the framebuffer (0, 1, 3).
bool IsFramebufferMode(int Mode);
// The resolution word of the host's HD resolution setting (null: not set);
// false when the setting is missing or not 0 to 3 (Word is then "1080").
bool ResolutionWord(const char *Setting, const char *&Word);
// The start command of Mode (0 to 3) from the settings record.
cCommandText StartCommand(int Mode, const char *Resolution, const cProxySettings &Proxy);
// The stop command of a session started in Mode.
cCommandText StopCommand(int Mode);

#endif
