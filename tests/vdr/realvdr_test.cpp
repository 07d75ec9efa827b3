// SPDX-License-Identifier: GPL-2.0-or-later
// The runs of the real VDR refuse what would make a case pass or fail for
// the wrong reason.
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/vdr/realvdr.h"
#include "testsupport/testsupport.h"

namespace {

// A driver simulator that is not there stops the run before VDR starts: the
// loader only warns about a preload library it cannot find, and VDR would
// run without the simulator. A box build without its simulator shows it.
TEST(cRealVdrStart, RefusesAMissingPreloadLibrary)
{
  cTempDir box("vz-box");
  const char *old = getenv("VZ_BOX_BUILD");
  std::string saved = old ? old : "";
  setenv("VZ_BOX_BUILD", box.Path().c_str(), 1);
  {
    cRealVdr vdr(vkBoxMipsel);
    vdr.simDir = vdr.Dir() + "/pixmem";
    bool started = true;
    EXPECT_NONFATAL_FAILURE(started = vdr.Start(),
                            "no driver simulator to preload: " + box.Path() + "/mipsel/sim/lib/libpixmemsim.so");
    EXPECT_FALSE(started);
    // Nothing ran: no output of VDR, no calls of the stand-ins.
    EXPECT_EQ(vdr.Out(), "");
    EXPECT_EQ(ReadFile(vdr.CallsFile()), "");
  }
  if (old)
    setenv("VZ_BOX_BUILD", saved.c_str(), 1);
  else
    unsetenv("VZ_BOX_BUILD");
}

// The run's directory has its remover before it is there: a starter killed
// with SIGKILL once the directory is made and filled, before any VDR
// started, leaves nothing.
TEST(cRealVdrStart, ADirectoryGoesWithAStarterKilledBeforeVdrStarts)
{
  std::string dir;
  // The run is kept until the starter is killed.
  pid_t starter = StartCaller([] { return (new cRealVdr)->Dir(); }, dir);
  ASSERT_GT(starter, 0);
  kill(starter, SIGKILL);
  waitpid(starter, nullptr, 0);
  ASSERT_NE(dir, "") << "the starter named no directory";
  bool gone = false;
  for (int t = 0; t < 10000 && !gone; t += 10) {
    gone = access(dir.c_str(), F_OK) != 0;
    if (!gone)
      usleep(10000);
  }
  EXPECT_TRUE(gone) << dir << " is left ten seconds after its starter was killed";
}

// How a connection to a port of the loopback went, from a child process
// that first enters the machine's network (when Outside) and becomes the
// user Uid.
enum eReach {
  erConnected,
  erRefused, // nothing listens there
  erFailed,  // another error
  erNoEntry, // the machine's network could not be entered
  erNoUser,  // the user could not be taken
};

eReach Reach(int Port, bool Outside, uid_t Uid)
{
  pid_t pid = fork();
  if (pid == 0) {
    if (Outside && setns(MachineNetwork(), CLONE_NEWNET) != 0)
      _exit(erNoEntry);
    if (Uid != geteuid() && (setgid(Uid) != 0 || setuid(Uid) != 0))
      _exit(erNoUser);
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(Port);
    if (connect(s, reinterpret_cast<sockaddr *>(&a), sizeof(a)) == 0)
      _exit(erConnected);
    _exit(errno == ECONNREFUSED ? erRefused : erFailed);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? eReach(WEXITSTATUS(status)) : erFailed;
}

// The VDR a test starts answers that test's program alone: on the
// machine's own loopback its port is closed to root and to nobody (the
// attack of a local user who sends it commands), while in the program's
// network of its own the same port answers.
TEST(cRealVdrNetwork, OnlyTheStarterReachesIt)
{
  if (!RealVdrUnavailable().empty())
    GTEST_SKIP() << RealVdrUnavailable();
  cRealVdr vdr;
  ASSERT_TRUE(vdr.Start());
  const struct {
    const char *who;
    bool outside;
    uid_t uid;
    eReach reach;
  } cases[] = {
    { "this program's own child", false, geteuid(), erConnected },
    { "root on the machine's loopback", true, 0, erRefused },
    { "nobody on the machine's loopback", true, 65534, erRefused },
  };
  for (const auto &c : cases) {
    eReach r = Reach(vdr.Port(), c.outside, c.uid);
    if (r == erNoEntry || r == erNoUser)
      GTEST_SKIP() << c.who << ": the machine's network can be looked at from here as root only";
    EXPECT_EQ(r, c.reach) << c.who << " (0 connected, 1 refused, 2 another error)";
  }
  // The VDR still answers its starter.
  EXPECT_TRUE(vdr.Key("Menu"));
  EXPECT_EQ(vdr.Stop(), 0);
}

// The processes below Pid, the children first, then theirs.
std::vector<std::string> Descendants(const std::string &Pid)
{
  std::vector<std::string> found;
  std::string children;
  for (const std::string &task : ListDir("/proc/" + Pid + "/task"))
    children += ReadFile("/proc/" + Pid + "/task/" + task + "/children");
  std::istringstream in(children);
  for (std::string child; in >> child;) {
    found.push_back(child);
    for (const std::string &more : Descendants(child))
      found.push_back(more);
  }
  return found;
}

// Kill ends VDR as a crash does and returns once nothing of the run is left
// (not even a process that has ended and is not yet waited for): a start
// after it, in the same directory, meets none of the last run's processes.
TEST(cRealVdrKill, LeavesNoProcessOfTheRun)
{
  if (!RealVdrUnavailable().empty())
    GTEST_SKIP() << RealVdrUnavailable();
  cRealVdr vdr;
  // The keeper of the run's directory lives as long as vdr, over every run.
  std::vector<std::string> keeper = Descendants(std::to_string(getpid()));
  ASSERT_TRUE(vdr.Start());
  // The sandbox's process (tether), the first process of VDR's pid
  // namespace, VDR.
  std::vector<std::string> run;
  for (const std::string &p : Descendants(std::to_string(getpid()))) {
    if (std::find(keeper.begin(), keeper.end(), p) == keeper.end())
      run.push_back(p);
  }
  ASSERT_GE(run.size(), 3u) << ::testing::PrintToString(run);
  vdr.Kill();
  std::vector<std::string> left;
  for (const std::string &p : run) {
    std::string name = ReadFile("/proc/" + p + "/comm");
    if (access(("/proc/" + p).c_str(), F_OK) == 0)
      left.push_back(p + " " + name.substr(0, name.find('\n')));
  }
  EXPECT_EQ(left, std::vector<std::string>{}) << "of " << ::testing::PrintToString(run);
}

} // namespace
