// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/vdr/realvdr.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <glob.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/e2e/sandboxed.h"
#include "testsupport/files.h"

namespace {

std::string NetworkWhy = "not in a network of its own (TakeMachineNetwork was not called)";
int MachineNet = -1;

void ReportToStderr(const std::string &Line)
{
  fprintf(stderr, "%s\n", Line.c_str());
}

tRealVdrReport Reporter = ReportToStderr;

// Says what went wrong; false, for the caller to return.
bool Fail(const std::string &Line)
{
  Reporter(Line);
  return false;
}

// Writes Text to File; false, said, when it cannot.
bool Write(const std::string &File, const std::string &Text)
{
  return WriteWholeFile(File, Text) || Fail("cannot write " + File + ": " + strerror(errno));
}

// The build of the plugin against the real VDR: lib/, testlib/, locale/.
std::string VdrBuild()
{
  const char *b = getenv("VZ_VDR_BUILD");
  return b ? b : "";
}

// VDR 1.4.7 and the plugin built against it: vdr-1.4.7/ (the VDR tree),
// testlib/ (its test plugins), plugin/lib/ (the plugin).
std::string Vdr14Build()
{
  const char *b = getenv("VZ_VDR14_BUILD");
  return b ? b : "";
}

// VDR 1.4.7, its test plugins, the plugin and the driver simulator built
// for a box's processor (scripts/box-test): ARCH/vdr-1.4.7, ARCH/testlib,
// ARCH/stripped (the plugin as it goes to a box, stripped), ARCH/sim/lib,
// and ARCH/sysroot with the libraries VDR needs beside the cross
// toolchain's.
std::string BoxBuild()
{
  const char *b = getenv("VZ_BOX_BUILD");
  return b ? b : "";
}

// A box's processor: its name in the box build, the toolchain's triplet and
// qemu's program.
struct tBoxArch {
  const char *name;
  const char *triplet;
  const char *qemu;
};

const tBoxArch &BoxArchOf(eVdrKind Kind)
{
  static const tBoxArch armhf = { "armhf", "arm-linux-gnueabihf", "qemu-arm" };
  static const tBoxArch mipsel = { "mipsel", "mipsel-linux-gnu", "qemu-mipsel" };
  return Kind == vkBoxMipsel ? mipsel : armhf;
}

// The APIVERSION in a VDR tree's config.h, "" when there is none.
std::string ApiVersionOf(const std::string &Tree)
{
  for (const auto &l : SplitLines(ReadFile(Tree + "/config.h"))) {
    if (l.compare(0, 19, "#define APIVERSION ") == 0) {
      size_t a = l.find('"'), b = l.rfind('"');
      if (a != std::string::npos && b > a)
        return l.substr(a + 1, b - a - 1);
    }
  }
  return "";
}

// A loopback port that nothing listens on now.
int FreePort()
{
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof(a);
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr *>(&a), sizeof(a)) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr *>(&a), &n) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

// Has a new directory Prefix and six random letters made by its keeper
// (tether without a command), so that it is never there without something
// that removes it however this process ends; its name, and the keeper's pid
// into Keeper ("" and -1, said, where none could be made).
std::string KeptDir(const std::string &Prefix, pid_t &Keeper)
{
  static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  Keeper = -1;
  for (int attempt = 0; attempt < 3; attempt++) {
    unsigned char random[6] = {};
    if (getrandom(random, sizeof(random), 0) != ssize_t(sizeof(random))) {
      Fail(std::string("getrandom: ") + strerror(errno));
      return "";
    }
    std::string dir = Prefix;
    for (unsigned char r : random)
      dir += Letters[r % (sizeof(Letters) - 1)];
    pid_t keeper = Spawn({ VZ_TETHER, std::to_string(getpid()), dir }, "/dev/null", "/dev/null", "/dev/null");
    if (keeper < 0) {
      Fail(std::string("cannot start the keeper of a directory: ") + strerror(errno));
      return "";
    }
    // Made, or the keeper ended (the name was taken: another one).
    struct stat st = {};
    bool made = false, ended = false;
    for (int t = 0; t < 10000 && !made && !ended; t += 10) {
      made = lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
      ended = !made && waitpid(keeper, nullptr, WNOHANG) == keeper;
      if (!made && !ended)
        usleep(10000);
    }
    if (made) {
      Keeper = keeper;
      return dir;
    }
    if (!ended) {
      kill(keeper, SIGKILL);
      waitpid(keeper, nullptr, 0);
      Fail("the keeper of " + dir + " made no such directory within ten seconds");
      return "";
    }
  }
  Fail("the keeper of a directory " + Prefix + "XXXXXX ended three times without making one");
  return "";
}

// Where the runs' directories are made: TMPDIR (in the sandbox's entry its
// own directory, which goes with it), else /tmp, as the system knows it.
std::string RunsBase()
{
  const char *base = getenv("TMPDIR");
  char *known = realpath(base && *base ? base : "/tmp", nullptr);
  std::string dir = known ? known : "/tmp";
  free(known);
  return dir;
}

} // namespace

std::string TakeMachineNetwork()
{
  const char *named = getenv("SANDBOX_MACHINE_NETWORK");
  const char *refused = getenv("SANDBOX_REFUSED");
  if (refused)
    NetworkWhy = refused;
  else if (!named || !*named)
    NetworkWhy = "not in a network of its own: run it in the sandbox's entry (tests/sandbox --enter --network TETHER "
                 "PROGRAM)";
  else {
    int fd = atoi(named);
    unsetenv("SANDBOX_MACHINE_NETWORK");
    struct stat machine = {}, own = {};
    if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 || fstat(fd, &machine) != 0 || stat("/proc/self/ns/net", &own) != 0)
      NetworkWhy = std::string("SANDBOX_MACHINE_NETWORK names no open network namespace: ") + strerror(errno);
    else if (machine.st_ino == own.st_ino && machine.st_dev == own.st_dev)
      NetworkWhy = "not in a network of its own: SANDBOX_MACHINE_NETWORK names the network it is in";
    else {
      MachineNet = fd;
      NetworkWhy.clear();
    }
  }
  return NetworkWhy;
}

const std::string &PrivateNetworkUnavailable()
{
  return NetworkWhy;
}

std::string RealVdrUnavailable()
{
  return !SandboxUnavailable().empty() ? SandboxUnavailable() : PrivateNetworkUnavailable();
}

int MachineNetwork()
{
  return MachineNet;
}

void SetRealVdrReport(tRealVdrReport Report)
{
  Reporter = Report ? Report : ReportToStderr;
}

void PollPause()
{
  usleep(50000);
}

std::string WithoutHotkey(const std::string &Text)
{
  size_t i = Text.find_first_not_of(' ');
  if (i == std::string::npos || !isdigit(static_cast<unsigned char>(Text[i])))
    return Text;
  size_t j = Text.find_first_not_of("0123456789", i);
  return j != std::string::npos && Text[j] == ' ' ? Text.substr(j + 1) : Text;
}

std::string HotkeyOf(const cVdrOsd &Osd, const std::string &Text)
{
  for (const auto &item : Osd.items) {
    if (WithoutHotkey(item).compare(0, Text.size(), Text) == 0) {
      size_t i = item.find_first_not_of(' ');
      return item.substr(i, item.find(' ', i) - i);
    }
  }
  return "";
}

cRealVdr::cRealVdr(eVdrKind Kind) : kind(Kind)
{
  dir = KeptDir(RunsBase() + "/vz-vdr-", keeper);
  if (dir.empty())
    return;
  configDir = dir + "/config";
  for (const char *d : { "/config", "/video", "/cache", "/plugins", "/grab", "/locale", "/locale/de_DE",
                         "/locale/de_DE/LC_MESSAGES" }) {
    if (mkdir((dir + d).c_str(), 0755) != 0)
      Fail("cannot make " + dir + d + ": " + strerror(errno));
  }
  // Only its own loopback may talk to it (only the starter is on it), and
  // it looks for no peers.
  Write(configDir + "/svdrphosts.conf", "127.0.0.1\n");
  Write(configDir + "/channels.conf", "");
  Write(configDir + "/sources.conf", "");
  // The system log: the sandbox links its /dev/log to this socket.
  sockaddr_un a = {};
  a.sun_family = AF_UNIX;
  std::string path = dir + "/syslog";
  snprintf(a.sun_path, sizeof(a.sun_path), "%s", path.c_str());
  logSock = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (logSock < 0 || bind(logSock, reinterpret_cast<sockaddr *>(&a), sizeof(a)) != 0) {
    Fail("the system log socket " + path + ": " + strerror(errno));
    return;
  }
  logReader = std::thread([this] {
    while (!logStop) {
      pollfd p = { logSock, POLLIN, 0 };
      if (poll(&p, 1, 100) > 0)
        DrainLog();
    }
  });
}

cRealVdr::~cRealVdr()
{
  Stop();
  logStop = true;
  if (logReader.joinable())
    logReader.join();
  if (logSock >= 0)
    close(logSock);
  if (keeper > 0) {
    kill(keeper, SIGTERM); // the keeper removes the directory, then ends
    waitpid(keeper, nullptr, 0);
  }
}

void cRealVdr::DrainLog()
{
  std::lock_guard<std::mutex> lock(logMutex);
  char b[8192];
  for (ssize_t n; (n = recv(logSock, b, sizeof(b), MSG_DONTWAIT)) > 0;) {
    std::string m(b, n);
    // "<PRI>Mmm dd hh:mm:ss vdr: ...": the priority and the time go.
    if (m[0] == '<' && m.find('>') != std::string::npos)
      m.erase(0, m.find('>') + 1);
    if (m.size() > 16 && m[3] == ' ' && m[6] == ' ' && m[9] == ':' && m[12] == ':' && m[15] == ' ')
      m.erase(0, 16);
    while (!m.empty() && (m.back() == '\n' || m.back() == '\0'))
      m.pop_back();
    log += m + "\n";
  }
}

std::string cRealVdr::Log()
{
  if (logSock >= 0)
    DrainLog();
  std::lock_guard<std::mutex> lock(logMutex);
  return log;
}

std::string cRealVdr::PreloadLibrary() const
{
  if (!Box())
    return VZ_PIXMEMSIM_LIB;
  return BoxBuild() + "/" + BoxArchOf(kind).name + "/sim/lib/libpixmemsim.so";
}

bool cRealVdr::Link(const std::string &Target, const std::string &Name)
{
  unlink(Name.c_str()); // the link of an earlier start
  return symlink(Target.c_str(), Name.c_str()) == 0 || Fail(Name + ": " + strerror(errno));
}

bool cRealVdr::Start(const std::string &Sysconfig)
{
  if (dir.empty() || logSock < 0)
    return Fail("VDR is not started: its directory could not be made (see above)");
  bool v14 = Vdr14();
  std::string build = Box() ? BoxBuild() : v14 ? Vdr14Build() : VdrBuild();
  if (build.empty()) {
    return Fail(Box() ? "VZ_BOX_BUILD names no build of VDR 1.4.7 and the plugin for a box"
                : v14 ? "VZ_VDR14_BUILD names no build of VDR 1.4.7 and the plugin for it"
                      : "VZ_VDR_BUILD names no build of the plugin for the real VDR");
  }
  if (Box())
    build += std::string("/") + BoxArchOf(kind).name;
  std::string preload = simDir.empty() ? "" : PreloadLibrary();
  if (!preload.empty() && access(preload.c_str(), R_OK) != 0)
    return Fail("no driver simulator to preload: " + preload + ": " + strerror(errno));
  // Checked after what the case itself gives, which is refused the same way everywhere.
  if (!PrivateNetworkUnavailable().empty())
    return Fail("VDR is not started where others could reach it: " + PrivateNetworkUnavailable());
  std::string tree = build + "/vdr-1.4.7";
  std::string api = v14 ? ApiVersionOf(tree) : VZ_VDR_APIVERSION;
  if (api.empty())
    return Fail("no APIVERSION in " + tree + "/config.h");
  std::string osdLister = OsdPlugin();
  bool linked = Link(build +
                       (Box() ? "/stripped"
                        : v14 ? "/plugin/lib"
                              : "/lib") +
                       "/libvdr-vurazivaru.so." + api,
                     dir + "/plugins/libvdr-vurazivaru.so." + api);
  linked = Link(build + "/testlib/libvdr-nulldev.so." + api, dir + "/plugins/libvdr-nulldev.so." + api) && linked;
  if (v14)
    linked = Link(build + "/testlib/libvdr-osdlister.so." + api, dir + "/plugins/libvdr-osdlister.so." + api) && linked;
  else {
    linked =
      Link(std::string(VZ_VDR_LIBDIR) + "/libvdr-svdrposd.so." + api, dir + "/plugins/libvdr-svdrposd.so." + api) &&
      linked;
    // VDR offers the languages that have its own catalogue in the locale directory.
    linked = Link(std::string(VZ_VDR_LOCDIR) + "/de_DE/LC_MESSAGES/vdr.mo", dir + "/locale/de_DE/LC_MESSAGES/vdr.mo") &&
             linked;
    linked = Link(build + "/locale/de_DE/LC_MESSAGES/vdr-vurazivaru.mo",
                  dir + "/locale/de_DE/LC_MESSAGES/vdr-vurazivaru.mo") &&
             linked;
    // The test's setup.conf, with peering off so that VDR sends nothing out
    // (1.4.7 has no peering).
    std::string setup = ReadFile(configDir + "/setup.conf");
    linked = Write(configDir + "/setup.conf", "SVDRPPeering = 0\n" + setup) && linked;
  }
  std::string sysconfigFile = "-";
  if (!Sysconfig.empty()) {
    sysconfigFile = dir + "/sysconfig";
    linked = Write(sysconfigFile, Sysconfig) && linked;
  }
  if (!linked)
    return false;
  port = FreePort();
  std::vector<std::string> argv = {
    VZ_SANDBOX,
    VZ_STANDIN,
    dir + "/sandbox",
    // The sandbox runs VDR under tether: whatever ends this process ends VDR.
    sysconfigFile,
    "/usr/bin/env",
    "-u",
    "LC_ALL",
    "-u",
    "LANGUAGE",
    // VDR 1.4.7 knows single-byte character sets only and refuses UTF-8.
    v14 ? "LANG=C" : "LANG=C.UTF-8",
    "LD_PRELOAD=" + std::string(Box() ? "" : preload),
    "PIXMEMSIM_DIR=" + simDir,
  };
  if (Box()) {
    // The box's loader, C library and C++ runtime are the cross toolchain's;
    // the libraries VDR needs beside them are the sysroot's. Those settings
    // are the guest's alone: qemu itself and the programs VDR starts (the
    // machine's /bin/sh and the stand-ins) are this machine's.
    const tBoxArch &arch = BoxArchOf(kind);
    std::string sysroot = build + "/sysroot";
    for (const std::string &a :
         { std::string(arch.qemu), std::string("-L"), "/usr/" + std::string(arch.triplet), std::string("-E"),
           "LD_LIBRARY_PATH=" + sysroot + "/usr/lib/" + arch.triplet + ":" + sysroot + "/lib/" + arch.triplet })
      argv.push_back(a);
    if (!preload.empty()) {
      argv.push_back("-E");
      argv.push_back("LD_PRELOAD=" + preload);
    }
  }
  if (fontConfig != "")
    argv.push_back("FONTCONFIG_FILE=" + fontConfig);
  if (videoTmpfs) {
    // Mounted inside the sandbox's namespace, gone with it.
    for (const char *a : { "/bin/sh", "-c", "mount -t tmpfs -o size=64m,mode=0755 vz-video \"$0\" && exec \"$@\"" })
      argv.push_back(a);
    argv.push_back(dir + "/video");
  }
  if (fixedClock) {
    // The clock starts at the same time in every run and goes on from there;
    // VDR's timeouts keep the machine's own monotonic clock. libfaketime
    // is preloaded itself: the faketime wrapper leaves its semaphore and
    // shared memory in /dev/shm when it is ended by a signal.
    glob_t found = {};
    std::string lib;
    if (glob("/usr/lib/*/faketime/libfaketime.so.1", 0, nullptr, &found) == 0)
      lib = found.gl_pathv[0];
    globfree(&found);
    if (lib.empty())
      return Fail("no /usr/lib/*/faketime/libfaketime.so.1: install faketime");
    for (const std::string &a :
         { std::string("/usr/bin/env"), std::string("TZ=UTC"), std::string("FAKETIME=@2027-01-04 20:15:00"),
           std::string("FAKETIME_DONT_FAKE_MONOTONIC=1"), "LD_PRELOAD=" + lib })
      argv.push_back(a);
  }
  for (const std::string &a :
       { v14 ? tree + "/vdr" : std::string("vdr"), std::string("-c"), configDir, std::string("-v"), dir + "/video" })
    argv.push_back(a);
  if (!v14) {
    // 1.4.7 has neither: it caches nothing and translates with its own tables.
    argv.push_back("--cachedir=" + dir + "/cache");
    argv.push_back("--localedir=" + dir + "/locale");
  }
  for (const std::string &a :
       { std::string("-L"), dir + "/plugins", std::string("--no-kbd"), std::string("-E-"), std::string("-p"),
         std::to_string(port), std::string("-l"), std::string("2"), std::string("-P"),
         "nulldev -d " + GrabDir() + (osdSize.empty() ? "" : " -s " + osdSize), std::string("-P"), osdLister,
         std::string("-P"), std::string("vurazivaru") })
    argv.push_back(a);
  size_t portArg = std::find(argv.begin(), argv.end(), std::to_string(port)) - argv.begin();
  for (int attempt = 1;; attempt++) {
    pid = Spawn(argv, "/dev/null", dir + "/stdout", dir + "/stderr", { { "SANDBOX_DEVLOG", dir + "/syslog" } });
    // The sandbox execs tether in this process, which passes the signals on to VDR.
    bool taken = false;
    for (int t = 0; t < 20000 && !taken; t += 50) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return Fail("VDR ended at start, status " + std::to_string(status) + ":\n" + Err() + Log());
      }
      if (Connect())
        return true;
      // Another program took the port after FreePort let it go (the tests'
      // own connections take theirs from the same range); VDR would run on
      // without SVDRP.
      taken = Log().find("ERROR (svdrp.c") != std::string::npos;
      if (!taken)
        PollPause();
    }
    if (!taken || attempt == 3)
      return Fail("VDR did not answer SVDRP on port " + std::to_string(port) + ":\n" + Err() + Log());
    // Everything the ended VDR logged is in the socket by now: taken in
    // and dropped, so that its lines are not taken for the next one's.
    Stop();
    DrainLog();
    {
      std::lock_guard<std::mutex> lock(logMutex);
      log.clear();
    }
    port = FreePort();
    argv[portArg] = std::to_string(port);
  }
}

bool cRealVdr::Connect()
{
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (connect(s, reinterpret_cast<sockaddr *>(&a), sizeof(a)) != 0) {
    close(s);
    return false;
  }
  sock = s;
  buffer.clear();
  std::string greeting;
  if (ReadLine(greeting) && greeting.compare(0, 4, "220 ") == 0)
    return true;
  close(sock);
  sock = -1;
  return false;
}

bool cRealVdr::ReadLine(std::string &Line)
{
  for (;;) {
    size_t nl = buffer.find("\r\n");
    if (nl != std::string::npos) {
      Line = buffer.substr(0, nl);
      buffer.erase(0, nl + 2);
      return true;
    }
    pollfd p = { sock, POLLIN, 0 };
    if (poll(&p, 1, 10000) <= 0)
      return false;
    char b[4096];
    ssize_t n = read(sock, b, sizeof(b));
    if (n <= 0)
      return false;
    buffer.append(b, n);
  }
}

std::vector<std::string> cRealVdr::Command(const std::string &Command)
{
  std::vector<std::string> lines;
  if (sock < 0)
    return lines;
  std::string c = Command + "\r\n";
  if (write(sock, c.data(), c.size()) != ssize_t(c.size()))
    return lines;
  // A reply ends with the line whose code is followed by a blank.
  for (std::string l; ReadLine(l);) {
    lines.push_back(l);
    if (l.size() < 4 || l[3] != '-')
      break;
  }
  return lines;
}

bool cRealVdr::Key(const std::string &Name)
{
  std::vector<std::string> r = Command("HITK " + Name);
  return !r.empty() && r.back().compare(0, 4, "250 ") == 0;
}

cVdrOsd cRealVdr::Osd()
{
  cVdrOsd osd;
  for (const auto &l : Command(std::string("PLUG ") + OsdPlugin() + " LSTO")) {
    if (l.size() < 6 || l.compare(0, 3, "920") != 0)
      continue;
    osd.open = true;
    std::string kind = l.substr(4, 2), text = l.substr(6);
    if (kind == "T:")
      osd.title = text;
    else if (kind == "M:")
      osd.message = text;
    else if (kind == "R:" || kind == "G:" || kind == "Y:" || kind == "B:")
      osd.keys[std::string("RGYB").find(kind[0])] = text;
    else if (kind == "I:" || kind == "S:") {
      if (kind == "S:")
        osd.current = int(osd.items.size());
      osd.items.push_back(text);
    }
  }
  return osd;
}

std::string cRealVdr::WaitFile(const std::string &File, const std::string &Text, int TimeoutMs)
{
  std::string s;
  for (int t = 0; t < TimeoutMs; t += 50) {
    s = ReadFile(File);
    if (s.find(Text) != std::string::npos)
      return s;
    PollPause();
  }
  Fail(File + " did not hold \"" + Text + "\" within " + std::to_string(TimeoutMs / 1000) + " s");
  return s;
}

int cRealVdr::Stop()
{
  if (sock >= 0) {
    Command("QUIT");
    close(sock);
    sock = -1;
  }
  if (pid <= 0)
    return status;
  kill(pid, SIGTERM);
  if (Ended(15000))
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  Fail("VDR did not end within 15 s of SIGTERM; killed");
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  pid = -1;
  return -1;
}

bool cRealVdr::Ended(int TimeoutMs)
{
  for (int t = 0; t < TimeoutMs; t += 50) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return true;
    }
    PollPause();
  }
  return false;
}

void cRealVdr::Kill()
{
  if (sock >= 0) {
    close(sock);
    sock = -1;
  }
  if (pid <= 0)
    return;
  // Nothing of this run is left once tether has ended, nor its mounts over
  // the run's directory, so that a start after this one finds them gone.
  if (!KillSandboxed(pid))
    Fail("VDR's pid namespace did not end within 15 s of SIGKILL, or had no first process: tether (pid " +
         std::to_string(pid) + ") is killed");
  if (!Ended(15000)) {
    Fail("tether (pid " + std::to_string(pid) + ") did not end after VDR's pid namespace");
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    pid = -1;
  }
}

std::string cRealVdr::Out() const
{
  return ReadFile(dir + "/stdout");
}
std::string cRealVdr::Err() const
{
  return ReadFile(dir + "/stderr");
}
