// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/sandboxed.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testsupport/files.h"

namespace {

// Expects 0-9 or lower-case a-f, unchecked: 'c' gives 99 - 97 + 10 = 12.
int HexDigit(char c)
{
  return c <= '9' ? c - '0' : c - 'a' + 10;
}

std::string Unhex(const std::string &h)
{
  // An empty word is written as "-", since ReadCalls splits at blanks and would lose it.
  if (h == "-")
    return "";
  std::string s;
  // Two digits make one byte, "4f" giving 4 * 16 + 15 = 79; an odd last digit is dropped.
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    s += char(HexDigit(h[i]) * 16 + HexDigit(h[i + 1]));
  return s;
}

} // namespace

std::vector<tCall> ReadCalls(const std::string &File)
{
  std::vector<tCall> calls;
  for (const auto &line : SplitLines(ReadFile(File))) {
    tCall call;
    std::istringstream in(line);
    for (std::string w; in >> w;)
      call.push_back(Unhex(w));
    // A line without words gives an empty call, so callers must check before taking c[0].
    calls.push_back(call);
  }
  return calls;
}

std::vector<tCall> ReadCallsWaiting(const std::string &File, const std::string &Program)
{
  std::vector<tCall> calls;
  // 300 rounds with pauses of 10 ms wait about three seconds; after that the last reading is
  // returned, even without a call of Program.
  for (int i = 0; i < 300; i++) {
    calls = ReadCalls(File);
    if (Program.empty())
      break;
    for (const auto &c : calls) {
      if (!c.empty() && c[0] == Program)
        return calls;
    }
    usleep(10000);
  }
  return calls;
}

const std::string &SandboxUnavailable()
{
  static const std::string why = [] {
    // In the sandbox's entry where it could not be made, its line says why.
    if (const char *refused = getenv("SANDBOX_REFUSED"))
      return std::string(refused);
    std::string out;
    if (FILE *p = popen((std::string("'") + VZ_SANDBOX + "' --check 2>&1").c_str(), "r")) {
      char buffer[512];
      size_t n;
      while ((n = fread(buffer, 1, sizeof(buffer), p)) > 0)
        out.append(buffer, n);
      if (pclose(p) == 0)
        return std::string();
    }
    while (!out.empty() && out.back() == '\n')
      out.pop_back();
    return out.empty() ? std::string("sandbox: cannot be run") : out;
  }();
  return why;
}

pid_t Spawn(std::vector<std::string> Argv, const std::string &In, const std::string &Out, const std::string &Err,
            const std::map<std::string, std::string> &Env)
{
  fflush(nullptr);
  // Taken before the fork, so that the child can tell whether its parent has already gone.
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid != 0)
    return pid;
  // The signal comes when the starting thread ends; a starter that ended
  // before it was asked for is seen as a new parent.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
    _exit(126);
  int in = open(In.c_str(), O_RDONLY);
  int out = open(Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = open(Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
    _exit(126);
  for (const auto &e : Env)
    setenv(e.first.c_str(), e.second.c_str(), 1);
  // The pointers lead into Argv's own strings, which must stay unchanged until execv.
  std::vector<char *> a;
  for (auto &s : Argv)
    a.push_back(s.data());
  a.push_back(nullptr);
  // No PATH search is made, and execv returns only on failure: 127 then, against 126 for a failed
  // preparation.
  execv(a[0], a.data());
  _exit(127);
}

bool KillSandboxed(pid_t Sandbox)
{
  std::string tether = std::to_string(Sandbox);
  pid_t first = pid_t(atol(ReadFile("/proc/" + tether + "/task/" + tether + "/children").c_str()));
  if (first <= 0) {
    kill(Sandbox, SIGKILL);
    return false;
  }
  kill(first, SIGKILL);
  // tether waits for the first process, which ends only when the namespace
  // is empty; its own end is seen here without taking its status.
  for (int waited = 0; waited < 1500; waited++) {
    siginfo_t info = {};
    if (waitid(P_PID, id_t(Sandbox), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == Sandbox)
      return true;
    usleep(10000);
  }
  kill(Sandbox, SIGKILL);
  return false;
}
