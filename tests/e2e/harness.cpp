// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/harness.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

// A line shorter than Prefix never matches, since compare then sees the whole line; an empty
// Prefix matches every line.
std::vector<std::string> cHostResult::Lines(const std::string &Prefix) const
{
  std::vector<std::string> lines;
  for (const auto &l : SplitLines(out)) {
    if (l.compare(0, Prefix.size(), Prefix) == 0)
      lines.push_back(l);
  }
  return lines;
}

// Replaces calls with the new reading, so later checks of calls see the late ones too. The record
// lies in the run directory, so call this before TearDown removes it.
std::vector<tCall> cHostResult::CallsWith(const std::string &Program)
{
  calls = ReadCallsWaiting(callsFile, Program);
  return calls;
}

std::vector<std::string> cHostResult::Osd() const
{
  std::vector<std::string> lines;
  for (const auto &l : Lines("osd| "))
    lines.push_back(l.substr(5));
  return lines;
}

void cHostTest::SetUp()
{
  // The skip returns from this SetUp only: a derived SetUp goes on after calling it and must look
  // at IsSkipped() itself.
  if (!SandboxUnavailable().empty())
    GTEST_SKIP() << SandboxUnavailable();
  dir = MakeTempDir("vz-e2e");
  ASSERT_NE(dir, "");
  configDir = dir + "/config";
  ASSERT_EQ(mkdir(configDir.c_str(), 0755), 0);
}

void cHostTest::TearDown()
{
  // Nothing is left behind, unless asked for to look at a failure.
  if (getenv("VZ_KEEP_TEST_FILES") && HasFailure() && !dir.empty())
    fprintf(stderr, "test files kept in %s\n", dir.c_str());
  else
    RemoveTree(dir);
}

void cHostTest::SetupConf(const std::string &Text)
{
  WriteFile(configDir + "/setup.conf", Text);
}

std::string cHostTest::ReadSetupConf() const
{
  return ReadFile(configDir + "/setup.conf");
}

void cHostTest::Sysconfig(const std::string &Text)
{
  sysconfig = dir + "/sysconfig";
  WriteFile(sysconfig, Text);
}

// Sets simDir first, because SimCtl passes it on and StartHost preloads the simulator only when it
// is not empty. A further call in the same test runs init on the same directory again.
void cHostTest::UseSimulator()
{
  simDir = dir + "/pixmem";
  SimCtl("init");
  env["PIXMEMSIM_DIR"] = simDir;
  // A sanitizer build must accept the simulator ahead of its runtime.
  const char *asan = getenv("ASAN_OPTIONS");
  // Options already set are kept in front: "a=1" becomes "a=1:verify_asan_link_order=0", while an
  // unset or empty variable gets no leading colon.
  env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
}

std::string cHostTest::SimCtl(const std::string &Args)
{
  std::string command = std::string(VZ_PIXMEMCTL) + " -d '" + simDir + "' " + Args + " 2>&1";
  std::string out;
  if (FILE *p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), p)) > 0)
      out.append(buffer, n);
    // A failing pixmemctl fails the test without ending it; its error text, joined by 2>&1, is in
    // the message and in the result.
    EXPECT_EQ(pclose(p), 0) << command << ": " << out;
  }
  return out;
}

long cHostTest::SimField(const std::string &Name)
{
  // Base 0 takes decimal, 0x-prefixed and negative values; text that is no number gives 0.
  return strtol(SimCtl("get " + Name).c_str(), nullptr, 0);
}

pid_t cHostTest::StartHost(const std::string &ScriptArg, const std::string &In, const std::vector<std::string> &Args,
                           std::string &Run)
{
  // The preload is set by env behind the sandbox program, which therefore does not get it from
  // here. Without a simulator the value is empty and nothing is preloaded.
  std::vector<std::string> argv = {
    VZ_SANDBOX,       VZ_STANDIN,
    Run + "/sandbox", sysconfig.empty() ? "-" : sysconfig,
    "/usr/bin/env",   "LD_PRELOAD=" + std::string(simDir.empty() ? "" : VZ_PIXMEMSIM_LIB),
  };
  argv.insert(argv.end(), hostWrapper.begin(), hostWrapper.end());
  std::vector<std::string> host = { VZ_VDRHOST, "-L",      VZ_PLUGIN_DIR, "-P",     "vurazivaru",
                                    "-c",       configDir, "--script",    ScriptArg };
  argv.insert(argv.end(), host.begin(), host.end());
  argv.insert(argv.end(), Args.begin(), Args.end());
  return Spawn(argv, In, Run + "/stdout", Run + "/stderr", env);
}

cHostResult cHostTest::EndHost(pid_t Pid, const std::string &Run)
{
  cHostResult r;
  int status = 0;
  waitpid(Pid, &status, 0);
  // A host killed by a signal gives -1, so it cannot pass for a clean exit.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadFile(Run + "/stdout");
  r.err = ReadFile(Run + "/stderr");
  r.callsFile = Run + "/sandbox/calls";
  r.calls = ReadCalls(r.callsFile);
  if (r.status == 3)
    ADD_FAILURE() << "the sandbox could not be made: " << r.err;
  return r;
}

namespace {

// A new run directory of the test's directory Dir.
std::string NewRun(const std::string &Dir)
{
  // Counts through the whole process, so several runs of one test keep separate scripts, outputs
  // and call records.
  static int runs = 0;
  std::string run = Dir + "/run" + std::to_string(++runs);
  mkdir(run.c_str(), 0755);
  return run;
}

} // namespace

cHostResult cHostTest::Run(const std::string &Script, const std::vector<std::string> &Args)
{
  std::string run = NewRun(dir);
  WriteFile(run + "/script", Script);
  return EndHost(StartHost(run + "/script", "/dev/null", Args, run), run);
}

cHostResult cHostTest::RunLive(const std::string &First, const std::function<void(pid_t, const std::string &)> &While,
                               const std::string &Rest)
{
  std::string run = NewRun(dir);
  std::string fifo = run + "/script";
  if (mkfifo(fifo.c_str(), 0600) != 0) {
    ADD_FAILURE() << "mkfifo " << fifo << ": " << strerror(errno);
    return cHostResult();
  }
  // The host has to be started before the open below, which blocks until the pipe has a reader.
  pid_t pid = StartHost("-", fifo, {}, run);
  // The host that has ended takes no more: no SIGPIPE for the test then.
  signal(SIGPIPE, SIG_IGN);
  // Close-on-exec matters because While may start programs: one that inherited this end would keep
  // the host from seeing the end of its script.
  int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0) << fifo << ": " << strerror(errno);
  if (fd >= 0) {
    EXPECT_EQ(write(fd, First.data(), First.size()), ssize_t(First.size()));
  }
  While(pid, run + "/stdout");
  if (fd >= 0 && !Rest.empty() && waitpid(pid, nullptr, WNOHANG) == 0)
    (void)!write(fd, Rest.data(), Rest.size());
  if (fd >= 0)
    close(fd);
  return EndHost(pid, run);
}

int RunTestsInSandbox(int argc, char **argv, const char *&NoSandbox)
{
  bool listing = false;
  for (int i = 1; i < argc; i++)
    listing = listing || !strncmp(argv[i], "--gtest_list_tests", 18);
  // SANDBOX_INSIDE keeps the copy started in the sandbox from starting yet another one.
  if (!listing && !getenv("SANDBOX_INSIDE")) {
    if (!SandboxUnavailable().empty())
      NoSandbox = SandboxUnavailable().c_str();
    else {
      std::string tmpl = MakeTempDir("vz-sandboxed");
      if (tmpl.empty())
        return 1;
      std::vector<char *> args = { const_cast<char *>(VZ_SANDBOX), const_cast<char *>(VZ_STANDIN), tmpl.data(),
                                   const_cast<char *>("-") };
      // Starts at 0, as the program's own path is the command to run inside; gtest has not yet
      // removed its flags from argv, so they are passed on.
      for (int i = 0; i < argc; i++)
        args.push_back(argv[i]);
      args.push_back(nullptr);
      fflush(nullptr);
      pid_t pid = fork();
      if (pid == 0) {
        execv(args[0], args.data());
        perror("sandbox");
        _exit(1);
      }
      int status = 0;
      if (pid < 0 || waitpid(pid, &status, 0) != pid)
        status = 1 << 8;
      RemoveTree(tmpl);
      return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
  }
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
