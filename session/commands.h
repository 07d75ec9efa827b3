// SPDX-License-Identifier: GPL-2.0-or-later
// The shell commands that start a session of each mode, built from the
// mode table (session/modes.h) and the settings record.
#ifndef VURAZIVARU_SESSION_COMMANDS_H
#define VURAZIVARU_SESSION_COMMANDS_H

#include "session/proxy.h"
#include "session/text.h"
#include "settings/settings.h"

// The resolution word of the host's HD resolution setting (null: not set);
// false when the setting is missing or not 0 to 3 (Word is then "1080").
bool ResolutionWord(const char *Setting, const char *&Word);
// The start command of the mode of Setup, with the resolution word of the X
// session and the proxy values; "" for a mode that starts nothing.
cCommandText StartCommand(const cVurazivaruSetup &Setup, const char *Resolution, const tProxySettings &Proxy);

#endif
