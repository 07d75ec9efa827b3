// SPDX-License-Identifier: GPL-2.0-or-later
// Running a session's command through the host, as the box's log shows it.
#ifndef VURAZIVARU_SESSION_EXECUTE_H
#define VURAZIVARU_SESSION_EXECUTE_H

// Logs Command ("executing: COMMAND" on standard output), then runs it.
void Execute(const char *Command);

#endif
