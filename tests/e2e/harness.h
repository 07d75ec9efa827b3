// SPDX-License-Identifier: GPL-2.0-or-later
// Runs vdrhost with the real plugin library inside the sandbox, with its own
// setup.conf, script and system configuration file, and collects what it did.
#ifndef VURAZIVARU_TESTS_HARNESS_H
#define VURAZIVARU_TESTS_HARNESS_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

#include <gtest/gtest.h>

#include "tests/e2e/sandboxed.h"
#include "testsupport/testsupport.h"

// What one run of the host gave.
struct cHostResult {
  int status = -1;          // exit status, or -1 when it did not exit normally
  std::string out;          // standard output
  std::string err;          // standard error
  std::vector<tCall> calls; // the stand-ins' calls, in order
  std::string callsFile;    // where the stand-ins record them
  // The calls, waiting (up to a few seconds) for a call of Program that a
  // command put in the background may still be making.
  std::vector<tCall> CallsWith(const std::string &Program);
  // The lines of standard output that begin with Prefix.
  std::vector<std::string> Lines(const std::string &Prefix = "") const;
  // The lines of standard output that begin with "osd| ", prefix removed.
  std::vector<std::string> Osd() const;
};

// A fresh directory per test, with the files of one host run. A test is
// skipped, with the reason, where the sandbox cannot be made; its directory
// is removed at the end, pass or fail (VZ_KEEP_TEST_FILES keeps a failed
// test's directory).
class cHostTest : public ::testing::Test {
protected:
  std::string dir;                        // the test's own directory
  std::string configDir;                  // holds setup.conf
  std::string sysconfig;                  // the file shown as /etc/default/sysconfig, "" for none
  std::map<std::string, std::string> env; // extra environment of the host
  std::string simDir;                     // the simulator's state, "" when it is not used
  std::vector<std::string> hostWrapper; // a program, with its options, that runs vdrhost (strace); none: vdrhost itself
  void SetUp() override;
  void TearDown() override;
  // Writes setup.conf.
  void SetupConf(const std::string &Text);
  // Reads setup.conf back.
  std::string ReadSetupConf() const;
  // Sets the system configuration file's content.
  void Sysconfig(const std::string &Text);
  // Runs the host with the driver simulator preloaded, on a fresh state
  // directory (dir/pixmem); SimCtl then reads and changes it.
  void UseSimulator();
  // Runs pixmemctl on the simulator's state; its standard output.
  std::string SimCtl(const std::string &Args);
  // A field of the simulated HD area.
  long SimField(const std::string &Name);
  // Runs the host with Script; Args are extra options of vdrhost.
  cHostResult Run(const std::string &Script, const std::vector<std::string> &Args = {});
  // Runs the host as Run does, its script given through a pipe while it
  // runs: First, then While is called with the host's pid and the file of
  // its standard output while the host waits for more, then Rest (nothing
  // where the host has ended by then).
  cHostResult RunLive(const std::string &First, const std::function<void(pid_t, const std::string &)> &While,
                      const std::string &Rest);
private:
  // Starts the host in a run directory of its own with the script ScriptArg
  // (a file, or "-" for the file In on standard input); the run's directory
  // into Run.
  pid_t StartHost(const std::string &ScriptArg, const std::string &In, const std::vector<std::string> &Args,
                  std::string &Run);
  // Waits for the host Pid of the run directory Run to end; what it gave.
  cHostResult EndHost(pid_t Pid, const std::string &Run);
};

// The main of a test program whose own process runs the box's commands: it
// starts itself again inside the sandbox that vdrhost runs in for the
// end-to-end tests, with a directory of its own that is removed afterwards,
// and there runs its tests. Where the sandbox cannot be made, the tests run
// here and NoSandbox is set to why (they skip with it); a listing of the
// tests runs here as well.
int RunTestsInSandbox(int argc, char **argv, const char *&NoSandbox);

#endif
