// SPDX-License-Identifier: GPL-2.0-or-later
// tether: runs a command, inside the sandbox, so that it never outlives the
// program that started it. The command and everything it starts run in a
// pid namespace of their own, whose first process is tether's; tether
// passes SIGTERM, SIGINT and SIGHUP on to the command and ends with its
// exit status, once what the command left running has ended too, or
// after a few seconds. When the caller ends first, however it ends (SIGKILL
// included: a parent-death signal tells), the namespace and all in it are
// killed, and the caller's directory for the run is removed with the mounts
// below it. Without a command, tether is the keeper of a run's directory:
// it makes DIR, and removes it when the caller ends or sends SIGTERM, so
// that the directory is never there without something to remove it. With
// --own, tether is the sandbox's entry: it makes a new directory from
// TEMPLATE (its six closing X's made random), runs the command with TMPDIR
// set to it, and removes it when the command or the caller ends, so that
// the runs made there go with it however the entry ends; it also brings up
// the loopback of its network where that is down (a new network
// namespace's is).
//
//   tether CALLER-PID DIR [COMMAND [ARG...]]
//   tether --own CALLER-PID TEMPLATE COMMAND [ARG...]
//
// CALLER-PID is the caller's pid, which must be tether's parent (else the
// caller is gone already); DIR the directory that goes with the caller,
// written as the system knows it (absolute, no ".", ".." or link on the
// way), and so must TEMPLATE's parent be. With a command DIR must be there,
// the user's and of mode 0700; without one it must not be there yet. Where
// any of that does not hold, tether does nothing, and removes nothing. The
// removal unmounts what it finds mounted below DIR and never crosses into a
// mount that is left. Exit status: the command's, 128 and the signal's
// number when a signal ended it, 125 when it could not be run; the keeper's
// is 0 once it has removed DIR.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "testsupport/files.h"

namespace {

// How long, in milliseconds, what a command left running may go on after
// the command's end before the namespace ends.
const int RestWait = 5000;

// The signals that tether and its first process wait for.
sigset_t Waited()
{
  sigset_t set;
  sigemptyset(&set);
  for (int s : { SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGCHLD })
    sigaddset(&set, s);
  return set;
}

void Nothing(int)
{
}

// Takes the waited signals in with sigwaitinfo only. A handler is set as
// well: a namespace's first process gets no signal it leaves at its default.
void HoldSignals()
{
  sigset_t set = Waited();
  sigprocmask(SIG_BLOCK, &set, nullptr);
  struct sigaction a = {};
  a.sa_handler = Nothing;
  for (int s : { SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGCHLD })
    sigaction(s, &a, nullptr);
}

// The signals as a command expects them: at their defaults, none blocked.
void ReleaseSignals()
{
  struct sigaction a = {};
  a.sa_handler = SIG_DFL;
  for (int s : { SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGCHLD })
    sigaction(s, &a, nullptr);
  sigset_t set = Waited();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// An exit status as a code: its own, or 128 and the signal's number.
int CodeOf(int Status)
{
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

// The text of a field of /proc/self/mountinfo, whose blanks, tabs, line
// feeds and backslashes are written as octal escapes:
//   "/tmp/a\040b"   "/tmp/a b"
//   "/tmp/a\134n"   "/tmp/a\n" (a backslash and an n)
//   "/tmp/a\09"     "/tmp/a\09" (no escape: left as it is)
std::string Unescaped(const std::string &Field)
{
  std::string text;
  for (size_t i = 0; i < Field.size(); i++) {
    bool octal = Field[i] == '\\' && i + 3 < Field.size() && Field.find_first_not_of("01234567", i + 1) >= i + 4;
    if (octal) {
      text += char((Field[i + 1] - '0') * 64 + (Field[i + 2] - '0') * 8 + (Field[i + 3] - '0'));
      i += 3;
    }
    else
      text += Field[i];
  }
  return text;
}

// The mount points at or below Dir, from this namespace's mount table.
std::vector<std::string> MountsAt(const std::string &Dir)
{
  std::string mounts;
  ReadWholeFile("/proc/self/mountinfo", mounts);
  std::vector<std::string> points;
  for (const auto &line : SplitLines(mounts)) {
    // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT ...
    size_t b = 0;
    for (int field = 0; field < 4 && b != std::string::npos; field++)
      b = line.find(' ', b + 1);
    if (b == std::string::npos)
      continue;
    std::string point = Unescaped(line.substr(b + 1, line.find(' ', b + 1) - b - 1));
    if (point == Dir || point.compare(0, Dir.size() + 1, Dir + "/") == 0)
      points.push_back(point);
  }
  return points;
}

// The mount that the file Name in the directory At is on (Name "" for At
// itself); 0 where it cannot be told.
uint64_t MountOf(int At, const char *Name)
{
  struct statx x = {};
  if (statx(At, Name, AT_SYMLINK_NOFOLLOW | (*Name ? 0 : AT_EMPTY_PATH), STATX_MNT_ID, &x) != 0 ||
      !(x.stx_mask & STATX_MNT_ID))
    return 0;
  return x.stx_mnt_id;
}

void Report(const std::string &Path, const char *What)
{
  fprintf(stderr, "tether: %s: %s\n", Path.c_str(), What);
}

// Removes what the open directory Fd (Path) holds, on the mount Mount
// only: a directory that is another mount's is left as it is, with all it
// holds, and so is a file that is mounted over.
void RemoveContents(int Fd, const std::string &Path, uint64_t Mount)
{
  int listed = dup(Fd);
  DIR *d = listed >= 0 ? fdopendir(listed) : nullptr;
  if (!d) {
    if (listed >= 0)
      close(listed);
    Report(Path, strerror(errno));
    return;
  }
  for (dirent *e; (e = readdir(d));) {
    std::string name = e->d_name;
    if (name == "." || name == "..")
      continue;
    struct stat st;
    if (fstatat(Fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue; // gone already
    if (!S_ISDIR(st.st_mode)) {
      if (unlinkat(Fd, name.c_str(), 0) != 0 && errno != ENOENT)
        Report(Path + "/" + name, strerror(errno));
      continue;
    }
    // The overlay's work directory has no permissions; its owner may give them back.
    if ((st.st_mode & S_IRWXU) != S_IRWXU)
      fchmodat(Fd, name.c_str(), S_IRWXU, 0);
    int sub = openat(Fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) {
      if (errno != ENOENT)
        Report(Path + "/" + name, strerror(errno));
      continue;
    }
    if (MountOf(sub, "") != Mount) {
      Report(Path + "/" + name, "another mount, left as it is");
      close(sub);
      continue;
    }
    RemoveContents(sub, Path + "/" + name, Mount);
    close(sub);
    if (unlinkat(Fd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
      Report(Path + "/" + name, strerror(errno));
  }
  closedir(d);
}

// Why Path is not written as the system knows it ("" when it is):
// absolute, with no ".", "..", link or double slash on the way.
std::string NotCanonical(const std::string &Path)
{
  if (Path.empty() || Path[0] != '/')
    return "not an absolute path";
  char *real = realpath(Path.c_str(), nullptr);
  std::string known = real ? real : "";
  free(real);
  if (known.empty())
    return strerror(errno);
  return known == Path ? "" : "not the directory's own name (that is " + known + ")";
}

// Why Dir is not a directory that tether may remove ("" when it is): it
// must be written as the system knows it, and be a directory of this
// user's with mode 0700, as a run's own directory is made.
std::string Refusal(const std::string &Dir)
{
  std::string why = NotCanonical(Dir);
  if (!why.empty())
    return why;
  struct stat st;
  if (lstat(Dir.c_str(), &st) != 0)
    return strerror(errno);
  if (!S_ISDIR(st.st_mode))
    return "not a directory";
  if (st.st_uid != geteuid())
    return "not this user's";
  if ((st.st_mode & 07777) != S_IRWXU)
    return "not of mode 0700";
  return "";
}

// Why Dir cannot be a new directory that tether makes ("" when it can):
// its parent must be written as the system knows it, its name be a name.
std::string NewRefusal(const std::string &Dir)
{
  size_t slash = Dir.rfind('/');
  if (slash == std::string::npos)
    return "not an absolute path";
  std::string name = Dir.substr(slash + 1);
  if (name.empty() || name == "." || name == "..")
    return "not a new directory's name";
  return slash == 0 ? "" : NotCanonical(Dir.substr(0, slash));
}

// Unmounts what is mounted at or below Dir, the deepest first, and removes
// Dir with all it holds, without crossing into a mount that is left.
void RemoveRun(const std::string &Dir)
{
  std::vector<std::string> points = MountsAt(Dir);
  std::sort(points.rbegin(), points.rend());
  for (const auto &p : points)
    umount2(p.c_str(), MNT_DETACH);
  std::string why = Refusal(Dir);
  if (!why.empty()) {
    if (access(Dir.c_str(), F_OK) == 0 || errno != ENOENT)
      Report(Dir, ("not removed: " + why).c_str());
    return;
  }
  int fd = open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  int up = open((Dir + "/..").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  uint64_t mount = fd >= 0 ? MountOf(fd, "") : 0;
  if (fd < 0 || up < 0 || mount == 0 || mount != MountOf(up, ""))
    Report(Dir, "not removed: a mount point, or its mount cannot be told");
  else {
    RemoveContents(fd, Dir, mount);
    if (rmdir(Dir.c_str()) != 0 && errno != ENOENT)
      Report(Dir, strerror(errno));
  }
  if (fd >= 0)
    close(fd);
  if (up >= 0)
    close(up);
}

// The namespace's first process: starts the command, passes the signals on
// to it, takes in every process that ends (orphans come to it), and ends
// with the command. It dies with tether: Alive is the pipe tether holds
// the other end of.
// Gives the namespace a /proc of its own, in a mount namespace of its own,
// where this process may make one: a process that looks itself up there
// (a sanitizer's leak check reads its threads from /proc/PID/task) finds
// itself under its pid in this namespace. Elsewhere /proc stays the
// machine's.
void MountOwnProc()
{
  if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
    mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr);
}

// Once the command has ended with Code: what it left running in the
// background (a stand-in that records a call made with "&") gets up to
// RestWait milliseconds to end by itself, then the namespace ends with
// this process, and the rest with it.
[[noreturn]] void LetTheRestEnd(int Code)
{
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGCHLD);
  for (int waited = 0; waited < RestWait; waited += 10) {
    pid_t done;
    while ((done = waitpid(-1, nullptr, WNOHANG)) > 0) {
    }
    if (done < 0)
      _exit(Code); // nothing is left in the namespace
    timespec tick = { 0, 10 * 1000 * 1000 };
    sigtimedwait(&set, nullptr, &tick);
  }
  _exit(Code);
}

[[noreturn]] void FirstProcess(char **Command, int Alive)
{
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  pollfd p = { Alive, POLLIN, 0 };
  if (poll(&p, 1, 0) > 0)
    _exit(125); // tether ended before the signal was asked for
  MountOwnProc();
  pid_t command = fork();
  if (command == 0) {
    close(Alive);
    ReleaseSignals();
    execvp(Command[0], Command);
    fprintf(stderr, "tether: %s: %s\n", Command[0], strerror(errno));
    _exit(125);
  }
  if (command < 0)
    _exit(125);
  sigset_t set = Waited();
  for (;;) {
    siginfo_t info;
    int s = sigwaitinfo(&set, &info);
    if (s == SIGCHLD) {
      int status;
      for (pid_t done; (done = waitpid(-1, &status, WNOHANG)) > 0;) {
        if (done == command)
          LetTheRestEnd(CodeOf(status));
      }
    }
    else if (s == SIGTERM || s == SIGINT || s == SIGHUP)
      kill(command, s);
  }
}

// The caller's pid as tether's command line gives it: digits only, and
// not 0; -1 for anything else.
pid_t CallerOf(const char *Text)
{
  if (!*Text || strspn(Text, "0123456789") != strlen(Text) || strlen(Text) > 9)
    return -1;
  pid_t pid = pid_t(atol(Text));
  return pid > 0 ? pid : -1;
}

// Makes the new directory Dir, of mode 0700 whatever the umask; with
// Random, Dir is a template whose six closing X's are made random first
// (mkdtemp), and becomes the name made. False, said, where it cannot.
bool MakeRunDir(std::string &Dir, bool Random)
{
  std::vector<char> name(Dir.begin(), Dir.end());
  name.push_back('\0');
  if (Random ? mkdtemp(name.data()) == nullptr : mkdir(Dir.c_str(), S_IRWXU) != 0) {
    fprintf(stderr, "tether: %s: %s: nothing done\n", Dir.c_str(), strerror(errno));
    return false;
  }
  Dir = name.data();
  chmod(Dir.c_str(), S_IRWXU); // whatever the umask took away
  return true;
}

// Brings up the loopback of this process's network where it is down, as a
// new network namespace's is: why it could not, "" once it is up.
std::string LoopbackUp()
{
  int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq lo = {};
  snprintf(lo.ifr_name, sizeof(lo.ifr_name), "lo");
  bool up = s >= 0 && ioctl(s, SIOCGIFFLAGS, &lo) == 0 &&
            ((lo.ifr_flags & IFF_UP) || ((lo.ifr_flags |= IFF_UP), ioctl(s, SIOCSIFFLAGS, &lo) == 0));
  std::string why = up ? "" : std::string("cannot bring up the loopback of its network: ") + strerror(errno);
  if (s >= 0)
    close(s);
  return why;
}

// Without a command: removes Dir when the caller ends or sends SIGTERM,
// SIGINT or SIGHUP.
int Keep(pid_t Caller, const std::string &Dir)
{
  sigset_t set = Waited();
  for (;;) {
    siginfo_t info;
    int s = sigwaitinfo(&set, &info);
    if (s == SIGTERM || s == SIGINT || s == SIGHUP || (s == SIGUSR1 && getppid() != Caller)) {
      RemoveRun(Dir);
      return 0;
    }
  }
}

} // namespace

int main(int argc, char *argv[])
{
  // The entry's form takes the same arguments after its flag.
  bool own = argc > 1 && strcmp(argv[1], "--own") == 0;
  char **arg = argv + (own ? 1 : 0);
  int args = argc - (own ? 1 : 0);
  if (args < (own ? 4 : 3)) {
    fprintf(stderr, "usage: tether CALLER-PID DIR [COMMAND [ARG...]]\n"
                    "       tether --own CALLER-PID TEMPLATE COMMAND [ARG...]\n");
    return 125;
  }
  pid_t caller = CallerOf(arg[1]);
  std::string dir = arg[2];
  HoldSignals();
  // Asked for before the caller is looked at, so that its end is never missed.
  prctl(PR_SET_PDEATHSIG, SIGUSR1);
  if (caller < 0 || getppid() != caller) {
    fprintf(stderr, "tether: %s is not the pid of this process's parent: nothing done\n", arg[1]);
    return 125;
  }
  std::string why = own || args == 3 ? NewRefusal(dir) : Refusal(dir);
  if (own && why.empty())
    why = LoopbackUp();
  if (!why.empty()) {
    fprintf(stderr, "tether: %s: %s: nothing done\n", dir.c_str(), why.c_str());
    return 125;
  }
  if (args == 3)
    return MakeRunDir(dir, false) ? Keep(caller, dir) : 125;
  int alive[2];
  if (pipe(alive) != 0) {
    fprintf(stderr, "tether: cannot make a pipe: %s\n", strerror(errno));
    return 125;
  }
  why = EnterNamespaces(CLONE_NEWPID);
  if (!why.empty()) {
    fprintf(stderr, "tether: %s\n", why.c_str());
    return 125;
  }
  if (own) {
    if (!MakeRunDir(dir, true))
      return 125;
    setenv("TMPDIR", dir.c_str(), 1);
  }
  pid_t first = fork();
  if (first == 0) {
    close(alive[1]);
    FirstProcess(arg + 3, alive[0]);
  }
  close(alive[0]);
  if (first < 0) {
    fprintf(stderr, "tether: cannot fork: %s\n", strerror(errno));
    if (own)
      RemoveRun(dir);
    return 125;
  }
  // From here on the process ends with _exit: its new children would go to
  // the pid namespace, which has ended with the first process, so it can
  // start none (as the leak check of a sanitizer build would at exit).
  sigset_t set = Waited();
  for (;;) {
    siginfo_t info;
    int s = sigwaitinfo(&set, &info);
    int status;
    if (s == SIGCHLD && waitpid(first, &status, WNOHANG) == first) {
      // The entry's directory goes with its command.
      if (own)
        RemoveRun(dir);
      _exit(CodeOf(status));
    }
    if (s == SIGTERM || s == SIGINT || s == SIGHUP)
      kill(first, s);
    else if (s == SIGUSR1 && getppid() != caller) {
      // The caller is gone: so is everything it started.
      kill(first, SIGKILL);
      waitpid(first, &status, 0);
      RemoveRun(dir);
      _exit(128 + SIGKILL);
    }
  }
}
