// SPDX-License-Identifier: GPL-2.0-or-later
// tether, which runs the real VDRs in the sandbox: the command gets the
// caller's SIGTERM and gives back its status, and when the caller ends
// first, by SIGKILL, nothing it started is left, nor the run's directory.
#include <csignal>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/e2e/harness.h"

namespace {

class cTether : public ::testing::Test {
protected:
  std::string dir; // the run's directory, which tether removes when the caller is gone
  void SetUp() override
  {
    if (!SandboxUnavailable().empty())
      GTEST_SKIP() << SandboxUnavailable();
    dir = MakeTempDir("vz-tether");
    ASSERT_NE(dir, "");
  }
  void TearDown() override { RemoveTree(dir); }
  // Starts Script with /bin/sh under tether in the sandbox, as this
  // process's child; DIR is the script's $1.
  pid_t Start(const std::string &Script)
  {
    return Spawn({ VZ_SANDBOX, VZ_STANDIN, dir + "/sandbox", "-", VZ_TETHER, std::to_string(getpid()), dir, "/bin/sh",
                   "-c", Script, "sh", dir },
                 "/dev/null", "/dev/null", dir + "/stderr");
  }
  // Waits (at most ten seconds) until File is there.
  bool WaitFor(const std::string &File)
  {
    for (int t = 0; t < 10000; t += 10) {
      if (access(File.c_str(), F_OK) == 0)
        return true;
      usleep(10000);
    }
    return false;
  }
};

// The pids of the processes whose command line names Text.
std::vector<std::string> ProcessesNaming(const std::string &Text)
{
  std::vector<std::string> found;
  if (DIR *d = opendir("/proc")) {
    for (dirent *e; (e = readdir(d));) {
      std::string name = e->d_name;
      if (name.find_first_not_of("0123456789") != std::string::npos || name == std::to_string(getpid()))
        continue;
      std::string line = ReadFile("/proc/" + name + "/cmdline");
      if (line.find(Text) != std::string::npos)
        found.push_back(name);
    }
    closedir(d);
  }
  return found;
}

TEST_F(cTether, PassesTheSignalOnAndGivesTheStatusBack)
{
  pid_t pid = Start("trap 'exit 7' TERM; : >\"$1/ready\"; while :; do sleep 0.1; done");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitFor(dir + "/ready")) << ReadFile(dir + "/stderr");
  kill(pid, SIGTERM);
  int status = 0;
  bool ended = false;
  for (int t = 0; t < 10000 && !ended; t += 10) {
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended)
      usleep(10000);
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(ended) << "the command did not end on SIGTERM";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7) << ReadFile(dir + "/stderr");
  // The caller is still there: the directory is its own to remove.
  EXPECT_EQ(access(dir.c_str(), F_OK), 0);
}

// The caller killed while the command and a process it put in the
// background run: both go, and so do the directory and its mounts.
TEST_F(cTether, NothingOutlivesTheCaller)
{
  pid_t caller = fork();
  ASSERT_GE(caller, 0);
  if (caller == 0) {
    // A tmpfs below the directory, as the pictures' video directory is.
    // The background process says it is ready itself, so that it runs
    // under its name by then.
    Start("mkdir \"$1/video\" && mount -t tmpfs vz-tether \"$1/video\" || exit 1; "
          "sh -c ': >\"$1/ready\"; while :; do sleep 0.1; done' \"$1-background\" \"$1\" & "
          "while :; do sleep 0.1; done");
    pause();
    _exit(0);
  }
  ASSERT_TRUE(WaitFor(dir + "/ready")) << ReadFile(dir + "/stderr");
  EXPECT_FALSE(ProcessesNaming(dir + "-background").empty());
  kill(caller, SIGKILL);
  waitpid(caller, nullptr, 0);
  std::vector<std::string> left;
  bool removed = false;
  for (int t = 0; t < 10000; t += 10) {
    left = ProcessesNaming(dir);
    removed = access(dir.c_str(), F_OK) != 0;
    if (left.empty() && removed)
      break;
    usleep(10000);
  }
  EXPECT_TRUE(left.empty()) << "processes left: " << ::testing::PrintToString(left);
  EXPECT_TRUE(removed) << dir << " is left";
}

} // namespace
