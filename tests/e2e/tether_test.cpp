// SPDX-License-Identifier: GPL-2.0-or-later
// tether, under which the sandbox runs its command: the command gets the
// caller's SIGTERM and gives back its status, and when the caller ends
// first, by SIGKILL, nothing it started is left, nor the run's directory;
// the mounts below it are taken away, never emptied. It refuses what is not
// its caller or not a run's own directory, and then removes nothing.
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/e2e/harness.h"
#include "testsupport/files.h"

namespace {

// Waits, at most ten seconds, until Done says so; whether it did.
bool WaitUntil(const std::function<bool()> &Done)
{
  for (int t = 0; t < 10000; t += 10) {
    if (Done())
      return true;
    usleep(10000);
  }
  return Done();
}

// Where the link Path points, "" where it is none.
std::string ReadLink(const std::string &Path)
{
  char target[4096];
  ssize_t n = readlink(Path.c_str(), target, sizeof(target));
  return n > 0 ? std::string(target, size_t(n)) : "";
}

// Whether File is there.
bool Exists(const std::string &File)
{
  return access(File.c_str(), F_OK) == 0;
}

// Waits, at most ten seconds, for the child Pid to end; its status, or -1
// (then it is killed) where it did not.
int EndOf(pid_t Pid)
{
  int status = 0;
  if (WaitUntil([&] { return waitpid(Pid, &status, WNOHANG) == Pid; }))
    return status;
  kill(Pid, SIGKILL);
  waitpid(Pid, &status, 0);
  return -1;
}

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

class cTether : public ::testing::Test {
protected:
  std::string dir;  // the run's directory, which tether removes when the caller is gone
  std::string keep; // a directory of the test's own, outside the run's
  void SetUp() override
  {
    dir = MakeTempDir("vz-tether");
    keep = MakeTempDir("vz-tether-keep");
    ASSERT_NE(dir, "");
    ASSERT_NE(keep, "");
    ASSERT_TRUE(WriteWholeFile(dir + "/file", "the run's\n"));
    ASSERT_TRUE(WriteWholeFile(keep + "/file", "the test's own\n"));
  }
  void TearDown() override
  {
    RemoveTree(dir);
    RemoveTree(keep);
  }
  // Starts Script with /bin/sh in the sandbox, which runs it under tether,
  // as this process's child; DIR, the sandbox's directory, is the script's
  // $1, Args the next ones.
  pid_t Start(const std::string &Script, const std::vector<std::string> &Args = {})
  {
    std::vector<std::string> argv = { VZ_SANDBOX, VZ_STANDIN, dir, "-", "/bin/sh", "-c", Script, "sh", dir };
    argv.insert(argv.end(), Args.begin(), Args.end());
    return Spawn(argv, "/dev/null", "/dev/null", keep + "/stderr");
  }
  // Runs Script as Start does from a caller, waits until the script has
  // written $1/ready, calls Before, and kills the caller; whether the
  // script got so far.
  bool KillTheCallerOf(
    const std::string &Script, const std::vector<std::string> &Args = {}, const std::function<void()> &Before = [] {})
  {
    std::string said;
    pid_t caller = StartCaller([&] { return std::string(Start(Script, Args) > 0 ? "started" : ""); }, said);
    bool ready = caller > 0 && WaitUntil([&] { return Exists(dir + "/ready"); });
    if (ready)
      Before();
    if (caller > 0) {
      kill(caller, SIGKILL);
      waitpid(caller, nullptr, 0);
    }
    return ready;
  }
  // Waits until the run's directory is gone; whether it went.
  bool Removed()
  {
    return WaitUntil([&] { return !Exists(dir); });
  }
};

// The cases whose command runs in the sandbox: skipped, with the reason,
// where it cannot be made.
class cTetherInSandbox : public cTether {
protected:
  void SetUp() override
  {
    if (!SandboxUnavailable().empty())
      GTEST_SKIP() << SandboxUnavailable();
    cTether::SetUp();
  }
};

TEST_F(cTetherInSandbox, PassesTheSignalOnAndGivesTheStatusBack)
{
  pid_t pid = Start("trap 'exit 7' TERM; : >\"$1/ready\"; while :; do sleep 0.1; done");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitUntil([&] { return Exists(dir + "/ready"); }))
    << "no " << dir << "/ready from the command: " << ReadFile(keep + "/stderr");
  kill(pid, SIGTERM);
  int status = EndOf(pid);
  ASSERT_NE(status, -1) << "the command did not end on SIGTERM";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7) << ReadFile(keep + "/stderr");
  // The caller is still there: the directory is its own to remove.
  EXPECT_TRUE(Exists(dir + "/file"));
}

// What the command left running in the background (a stand-in recording a
// call made with "&") ends by itself before the namespace does, and the
// command's status comes back all the same.
TEST_F(cTetherInSandbox, WhatTheCommandLeftRunningEndsByItself)
{
  pid_t pid = Start("(sleep 0.2; : >\"$1/late\") & exit 3");
  ASSERT_GT(pid, 0);
  int status = EndOf(pid);
  ASSERT_NE(status, -1) << "the command did not end";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << ReadFile(keep + "/stderr");
  EXPECT_TRUE(Exists(dir + "/late")) << "the background process was killed before it ended";
}

// The caller killed while the command and a process it put in the
// background run: both go, and so do the directory and its mounts.
TEST_F(cTetherInSandbox, NothingOutlivesTheCaller)
{
  // A tmpfs below the directory, as the pictures' video directory is.
  ASSERT_TRUE(KillTheCallerOf("mkdir \"$1/video\" && mount -t tmpfs vz-tether \"$1/video\" || exit 1; "
                              "sh -c 'while :; do sleep 0.1; done' \"$1-background\" & : >\"$1/ready\"; "
                              "while :; do sleep 0.1; done",
                              {},
                              [&] {
                                // Forked by now; named once it has started its shell.
                                EXPECT_TRUE(WaitUntil([&] { return !ProcessesNaming(dir + "-background").empty(); }))
                                  << "no process named " << dir << "-background started";
                              }))
    << "no " << dir << "/ready from the command: " << ReadFile(keep + "/stderr");
  std::vector<std::string> left;
  EXPECT_TRUE(WaitUntil([&] { return (left = ProcessesNaming(dir)).empty(); }))
    << "processes left: " << ::testing::PrintToString(left);
  EXPECT_TRUE(Removed()) << dir << " is left";
}

// The sandbox's entry with a network: its command has a new directory of
// its own, of mode 0700, as TMPDIR, and a network of its own whose loopback
// is up (/sys would show the machine's: /proc/net is the process's own),
// the machine's open as SANDBOX_MACHINE_NETWORK, and a run's sandbox made
// inside keeps its mounts to itself; the directory goes with the command,
// whether it ends or its caller is killed.
TEST_F(cTetherInSandbox, TheEntryHasADirectoryAndANetworkOfItsOwn)
{
  const struct {
    const char *how;
    bool killCaller; // else the command ends by itself
  } cases[] = {
    { "the command ends", false },
    { "the caller killed", true },
  };
  std::string machine = ReadLink("/proc/self/ns/net");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.how);
    std::string script = std::string("echo \"$TMPDIR\" >\"$0/tmpdir\"; stat -c %a \"$TMPDIR\" >\"$0/mode\"; ") +
                         "mkdir \"$TMPDIR/sub\" && : >\"$TMPDIR/sub/file\"; cat /proc/net/fib_trie >\"$0/lo\"; " +
                         "readlink \"/proc/self/fd/$SANDBOX_MACHINE_NETWORK\" >\"$0/machine\"; " +
                         "readlink /proc/self/ns/net >\"$0/own\"; " +
                         // A run's sandbox inside, whose mounts stay its own.
                         "\"$1\" \"$2\" \"$TMPDIR/run\" - /bin/sh -c 'echo inside' >\"$0/nested\"; " +
                         "grep -c ' overlay ' /proc/self/mountinfo >>\"$0/nested\"; " +
                         (c.killCaller ? ": >\"$0/ready\"; exec sleep 1000" : "exit 4");
    std::vector<std::string> argv = { VZ_SANDBOX, "--enter", "--network", VZ_TETHER,  "/bin/sh",
                                      "-c",       script,    keep,        VZ_SANDBOX, VZ_STANDIN };
    auto start = [&] { return Spawn(argv, "/dev/null", "/dev/null", keep + "/stderr", { { "TMPDIR", keep } }); };
    if (c.killCaller) {
      std::string said;
      pid_t caller = StartCaller(
        [&] { return std::string(start() > 0 && WaitUntil([&] { return Exists(keep + "/ready"); }) ? "ready" : ""); },
        said);
      ASSERT_GT(caller, 0);
      kill(caller, SIGKILL);
      waitpid(caller, nullptr, 0);
      ASSERT_EQ(said, "ready") << ReadFile(keep + "/stderr");
    }
    else {
      pid_t entry = start();
      ASSERT_GT(entry, 0);
      int status = EndOf(entry);
      EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 4)
        << "not the command's status 4: " << status << ReadFile(keep + "/stderr");
    }
    std::string err = ReadFile(keep + "/stderr");
    std::string own = ReadFile(keep + "/tmpdir");
    ASSERT_EQ(own.compare(0, keep.size() + 10, keep + "/vz-entry-"), 0) << own << err;
    own.pop_back();
    EXPECT_EQ(ReadFile(keep + "/mode"), "700\n");
    // Only a loopback that is up has its routes.
    EXPECT_NE(ReadFile(keep + "/lo").find("127.0.0.1"), std::string::npos) << "the loopback is down";
    EXPECT_EQ(ReadFile(keep + "/machine"), machine + "\n");
    EXPECT_EQ(ReadFile(keep + "/nested"), "inside\n0\n") << "a run's sandbox in the entry: " << err;
    EXPECT_NE(ReadFile(keep + "/own"), machine + "\n") << "the entry is in the machine's network";
    EXPECT_TRUE(WaitUntil([&] { return !Exists(own) && ProcessesNaming(keep).empty(); }))
      << own << " is left, or a process of the entry: " << err;
    for (const char *f : { "/tmpdir", "/mode", "/lo", "/machine", "/own", "/nested", "/ready", "/stderr" })
      unlink((keep + f).c_str());
  }
}

// A directory mounted below the run's, whatever its name (mountinfo writes
// a blank, a tab, a line feed and a backslash as octal escapes): it is
// unmounted, and what it showed stays.
TEST_F(cTetherInSandbox, AMountBelowTheDirectoryIsTakenAwayNotEmptied)
{
  for (const char *name : { "plain", "a blank", "a\ttab", "a\nline feed", "a\\backslash", "a\\040 written out" }) {
    SCOPED_TRACE(::testing::PrintToString(std::string(name)));
    ASSERT_TRUE(Exists(dir) || (mkdir(dir.c_str(), 0700) == 0));
    ASSERT_TRUE(KillTheCallerOf("mkdir \"$1/$2\" && mount --bind \"$3\" \"$1/$2\" && : >\"$1/ready\" || exit 1; "
                                "while :; do sleep 0.1; done",
                                { name, keep }))
      << "the mount was not made: " << ReadFile(keep + "/stderr");
    EXPECT_TRUE(Removed()) << dir << " is left";
    EXPECT_EQ(ReadFile(keep + "/file"), "the test's own\n") << ReadFile(keep + "/stderr");
  }
}

// A mount that tether cannot take away (one that a namespace of less
// privilege got from its parent's is locked there): the removal goes round
// it, and what it shows stays.
TEST_F(cTether, TheRemovalNeverCrossesIntoAMount)
{
  std::string said;
  pid_t caller = StartCaller(
    [&] {
      std::string mounted = dir + "/mounted";
      // The mount is made in one namespace, tether runs in one below it.
      if (!EnterUserNamespace(CLONE_NEWNS) || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mkdir(mounted.c_str(), 0700) != 0 || mount(keep.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
          !EnterUserNamespace(CLONE_NEWNS))
        return std::string();
      pid_t tether =
        Spawn({ VZ_TETHER, std::to_string(getpid()), dir, "/bin/sh", "-c", ": >\"$0/ready\"; exec sleep 1000", dir },
              "/dev/null", "/dev/null", keep + "/stderr");
      return std::string(tether > 0 ? "started" : "");
    },
    said);
  ASSERT_GT(caller, 0);
  if (said.empty()) {
    kill(caller, SIGKILL);
    waitpid(caller, nullptr, 0);
    GTEST_SKIP() << "no namespaces of one's own to mount in: the kernel refuses user namespaces here";
  }
  EXPECT_TRUE(WaitUntil([&] { return Exists(dir + "/ready"); }))
    << "no " << dir << "/ready from the command: " << ReadFile(keep + "/stderr");
  kill(caller, SIGKILL);
  waitpid(caller, nullptr, 0);
  // tether's end is seen once the file it left is gone and it says so.
  EXPECT_TRUE(WaitUntil([&] { return !Exists(dir + "/file") && ProcessesNaming(dir).empty(); }))
    << dir << "/file is left, or a process of the run";
  EXPECT_EQ(ReadFile(keep + "/file"), "the test's own\n");
  EXPECT_NE(ReadFile(keep + "/stderr").find(dir + "/mounted: another mount, left as it is"), std::string::npos)
    << ReadFile(keep + "/stderr");
}

// Without a command tether keeps a new directory: it makes it, of mode
// 0700, and removes it with what it holds when the caller ends, or on
// SIGTERM.
TEST_F(cTether, TheKeeperMakesTheDirectoryAndRemovesIt)
{
  struct tCase {
    const char *how;
    bool killCaller; // else SIGTERM to the keeper
  } cases[] = {
    { "the caller killed", true },
    { "SIGTERM to the keeper", false },
  };
  std::string kept = dir + "/kept";
  for (const tCase &c : cases) {
    SCOPED_TRACE(c.how);
    std::string said;
    pid_t caller = StartCaller(
      [&] {
        return std::to_string(
          Spawn({ VZ_TETHER, std::to_string(getpid()), kept }, "/dev/null", "/dev/null", keep + "/stderr"));
      },
      said);
    ASSERT_GT(caller, 0);
    pid_t keeper = pid_t(atol(said.c_str()));
    ASSERT_GT(keeper, 0) << "no keeper started";
    ASSERT_TRUE(WaitUntil([&] { return Exists(kept); }))
      << "the keeper made no " << kept << ": " << ReadFile(keep + "/stderr");
    struct stat st = {};
    ASSERT_EQ(lstat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(WriteWholeFile(kept + "/file", "the run's\n"));
    EXPECT_EQ(mkdir((kept + "/sub").c_str(), 0755), 0);
    EXPECT_TRUE(WriteWholeFile(kept + "/sub/file", "the run's\n"));
    kill(c.killCaller ? caller : keeper, c.killCaller ? SIGKILL : SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return !Exists(kept); })) << kept << " is left: " << ReadFile(keep + "/stderr");
    kill(caller, SIGKILL);
    waitpid(caller, nullptr, 0);
  }
}

// What tether refuses: a caller that is not its parent or no pid, a
// directory that it cannot tell is the run's own. It does nothing then:
// no command runs and nothing is removed.
TEST_F(cTether, RefusesWhatIsNotTheCallersOwnAndRemovesNothing)
{
  std::string me = std::to_string(getpid());
  std::string base = dir.substr(dir.rfind('/') + 1);
  ASSERT_EQ(symlink(dir.c_str(), (keep + "/link").c_str()), 0);
  ASSERT_EQ(mkdir((keep + "/open").c_str(), 0755), 0);
  ASSERT_TRUE(WriteWholeFile(keep + "/open/file", "the test's own\n"));
  ASSERT_EQ(mkdir((keep + "/others").c_str(), 0700), 0);
  ASSERT_TRUE(WriteWholeFile(keep + "/others/file", "the test's own\n"));
  bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((keep + "/others").c_str(), 65534, 65534), 0);
  }
  struct tCase {
    const char *what;
    std::string caller;  // tether's first argument
    std::string target;  // its second
    std::string checked; // a file that must stay
    bool command;        // a command follows
    bool own = false;    // the entry's form (--own), TARGET its template
  } cases[] = {
    { "a caller that is not its parent", "1", dir, dir + "/file", true },
    { "a caller that is no number", "abc", dir, dir + "/file", true },
    { "a caller with more than digits", me + "x", dir, dir + "/file", true },
    { "no caller", "", dir, dir + "/file", true },
    { "a relative directory", me, ".", dir + "/file", true },
    { "the caller not its parent, relative", "1", ".", dir + "/file", true },
    { "a path through ..", me, dir + "/../" + base, dir + "/file", true },
    { "a link to the directory", me, keep + "/link", dir + "/file", true },
    { "a directory that others may enter", me, keep + "/open", keep + "/open/file", true },
    { "a directory of another user", me, keep + "/others", keep + "/others/file", true },
    { "a file", me, dir + "/file", dir + "/file", true },
    { "a keeper's directory that is there", me, dir, dir + "/file", false },
    { "a keeper's directory through ..", me, dir + "/../" + base + "/new", dir + "/file", false },
    { "an entry for a caller that is not its parent", "1", dir + "/new-XXXXXX", dir + "/file", true, true },
    { "an entry's directory through ..", me, dir + "/../" + base + "/new-XXXXXX", dir + "/file", true, true },
    { "an entry's directory through a link", me, keep + "/link/new-XXXXXX", dir + "/file", true, true },
  };
  for (const tCase &c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "a directory of another user" && !root)
      continue; // an ordinary user cannot give a directory away
    std::vector<std::string> argv = { "/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", dir, VZ_TETHER };
    if (c.own)
      argv.push_back("--own");
    argv.insert(argv.end(), { c.caller, c.target });
    if (c.command) {
      for (const char *a : { "/bin/sh", "-c", ": >\"$0/ran\"; rm -rf -- \"$1\"", keep.c_str(), c.target.c_str() })
        argv.push_back(a);
    }
    pid_t pid = Spawn(argv, "/dev/null", "/dev/null", keep + "/stderr");
    ASSERT_GT(pid, 0);
    int status = EndOf(pid);
    ASSERT_TRUE(WIFEXITED(status)) << "tether did not end";
    EXPECT_EQ(WEXITSTATUS(status), 125);
    std::string err = ReadFile(keep + "/stderr");
    EXPECT_NE(err.find("nothing done"), std::string::npos) << err;
    EXPECT_EQ(ReadFile(c.checked), c.checked.compare(0, dir.size(), dir) == 0 ? "the run's\n" : "the test's own\n")
      << err;
    EXPECT_FALSE(Exists(keep + "/ran")) << "the command ran";
    EXPECT_FALSE(Exists(dir + "/new"));
    for (const std::string &name : ListDir(dir))
      EXPECT_NE(name.compare(0, 4, "new-"), 0) << "an entry's directory was made: " << name;
    unlink((keep + "/ran").c_str());
  }
}

} // namespace
