// SPDX-License-Identifier: GPL-2.0-or-later
// Starting a command in the sandbox and reading what its stand-ins
// recorded, without the test framework: for the tests and for the view on
// a real VDR alike.
#ifndef VURAZIVARU_TESTS_E2E_SANDBOXED_H
#define VURAZIVARU_TESTS_E2E_SANDBOXED_H

#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

// One recorded call of a stand-in program: its name, then its arguments.
typedef std::vector<std::string> tCall;

// The stand-in calls recorded in File.
std::vector<tCall> ReadCalls(const std::string &File);
// The stand-in calls recorded in File, waiting (up to a few seconds) until
// one of them is a call of Program; an empty Program waits for nothing.
std::vector<tCall> ReadCallsWaiting(const std::string &File, const std::string &Program);
// Why the sandbox cannot be made on this machine, in one line; "" when it
// can. In the sandbox's entry where that could not be made, the entry's line.
const std::string &SandboxUnavailable();

// Starts Argv[0] with the arguments Argv in a child process whose standard
// input is the file In and whose standard output and error are the files
// Out and Err, made anew; Env is added to its environment. The child is
// killed when the thread that started it ends (a parent-death signal), so
// that nothing it runs outlives the starter. The child's pid, or -1 when no
// child could be made.
pid_t Spawn(std::vector<std::string> Argv, const std::string &In, const std::string &Out, const std::string &Err,
            const std::map<std::string, std::string> &Env = {});

// Ends the sandboxed run whose sandbox (tether) is Sandbox as a crash ends
// it: SIGKILL to the first process of the run's pid namespace, whose end
// takes every process of the run with it. Returns once tether has ended
// after it, and so the whole run has, leaving tether to be waited for;
// false where that did not come within 15 s (tether is killed then) or
// where the namespace had no first process (tether is killed at once).
bool KillSandboxed(pid_t Sandbox);

#endif
