// SPDX-License-Identifier: GPL-2.0-or-later
// Runs a real VDR with the plugin inside the sandbox, privately: Debian's
// VDR 2.6, stock VDR 1.4.7 (the box's generation) as built by
// scripts/vdr14-build, or that VDR built for a box's processor (armhf,
// mipsel) by scripts/box-test and run under qemu user emulation. Each run
// has its own config, video, plugin (and for 2.6 cache and locale)
// directories, SVDRP on a free port of the starter's own loopback (the
// sandbox's entry gives it a network namespace that only it and what it
// starts are in), and
// its system log caught in a socket of its own. VDR and all it starts run
// tethered to the starter (tests/tether.cpp): they end when it ends, however
// it ends, and the run's directory goes with them. Keys go in with HITK, the
// OSD comes back with svdrposd (2.6) or the test plugin osdlister (1.4.7).
// Nothing here needs the test framework: the view on a real VDR uses it as
// the tests do.
#ifndef VURAZIVARU_TESTS_VDR_REALVDR_H
#define VURAZIVARU_TESTS_VDR_REALVDR_H

#include <atomic>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// Takes the network that the sandbox's entry (tests/sandbox --enter
// --network) hands down, SANDBOX_MACHINE_NETWORK: the machine's own, made
// close-on-exec at once, so that no VDR inherits it. For the start of main,
// before anything is started. Why this process is not in a network of its
// own, in one line ("" when it is): the entry's own line where it could not
// be made.
std::string TakeMachineNetwork();
// Why this process is not in a network of its own, in one line ("" when it
// is, after TakeMachineNetwork): Start does not run VDR then.
const std::string &PrivateNetworkUnavailable();
// Why no real VDR can run here, in one line: the sandbox or the network of
// its own cannot be made; "" when it can.
std::string RealVdrUnavailable();
// The machine's network namespace, taken by TakeMachineNetwork for a look
// from outside (setns); -1 when there is none.
int MachineNetwork();

// Where the runs say what went wrong, one line each: standard error, unless
// set otherwise (the tests make each line a test failure).
typedef void (*tRealVdrReport)(const std::string &Line);
void SetRealVdrReport(tRealVdrReport Report);

// The OSD as svdrposd reports it.
struct cVdrOsd {
  bool open = false; // whether an OSD is shown at all
  std::string title;
  std::vector<std::string> items; // item texts, hotkey numbers included
  int current = -1;               // index of the current item, -1 for none
  std::string message;            // the status message, "" for none
  std::string keys[4];            // texts of the colour keys Red, Green, Yellow, Blue; "" for none
};

// An item's text without the number VDR puts before the items of its own
// menus as their hotkey ("  5 Vurazivaru" gives "Vurazivaru").
std::string WithoutHotkey(const std::string &Text);
// The hotkey number of the item of Osd whose text, number removed, begins
// with Text; "" when no item does.
std::string HotkeyOf(const cVdrOsd &Osd, const std::string &Text);

// Which real VDR runs.
enum eVdrKind {
  vkDebian, // Debian's vdr, the plugin built by the top-level Makefile (VZ_VDR_BUILD)
  vkVdr14,  // VDR 1.4.7 built by scripts/vdr14-build, the plugin built against it (VZ_VDR14_BUILD)
  // VDR 1.4.7 and the plugin built for a box's processor, run under qemu
  // (VZ_BOX_BUILD/armhf, VZ_BOX_BUILD/mipsel)
  vkBoxArmhf,
  vkBoxMipsel,
};

// One run of the real VDR.
class cRealVdr {
private:
  eVdrKind kind;
  std::string dir;   // private directory of this run
  pid_t keeper = -1; // the directory's keeper, which removes it
  pid_t pid = -1;
  int port = 0;
  int sock = -1;      // the SVDRP connection
  int status = -1;    // exit status once it has ended
  std::string buffer; // SVDRP text received but not yet read
  int logSock = -1;   // the system log socket VDR writes to
  std::mutex logMutex;
  std::string log; // the log lines received so far
  std::atomic<bool> logStop{ false };
  std::thread logReader; // takes the lines in as they come, so that VDR never waits
  // Takes in the log lines that have arrived.
  void DrainLog();
  // Reads one reply line (without CR LF); false on timeout or close.
  bool ReadLine(std::string &Line);
  bool Connect();
  // Waits at most TimeoutMs until the sandbox's process, tether, which ends
  // with VDR's pid namespace, has ended; false when it has not (the caller
  // says what it waited for).
  bool Ended(int TimeoutMs);
  // Links Name to Target, in place of the link of an earlier start; false,
  // said, when it cannot.
  bool Link(const std::string &Target, const std::string &Name);
public:
  std::string configDir; // holds setup.conf
  std::string simDir;    // the driver simulator's state, "" when not used
  // For pictures of the OSD (Debian's VDR only): the output device's frame
  // ("1920x1080"; "" for its own size), the clock fixed at a start time
  // with faketime, the video directory on a tmpfs of its own (so that the
  // skins' disk figure is always the same), and a fontconfig file ("" for
  // the machine's fonts).
  std::string osdSize;
  bool fixedClock = false;
  bool videoTmpfs = false;
  std::string fontConfig;
  // Makes the run's directory with an empty setup, the output device's
  // directory and the log socket; Start runs VDR.
  explicit cRealVdr(eVdrKind Kind = vkDebian);
  // Stops VDR if it still runs, removes the directory.
  ~cRealVdr();
  const std::string &Dir() const { return dir; }
  // The only directory the output device writes its pictures to: its GRAB
  // takes a file name in it.
  std::string GrabDir() const { return dir + "/grab"; }
  // The SVDRP port on the starter's loopback, 0 before Start.
  int Port() const { return port; }
  // Starts VDR in the sandbox with Sysconfig as /etc/default/sysconfig
  // ("" for none); false, said, when it does not answer SVDRP in time.
  bool Start(const std::string &Sysconfig = "");
  // Sends Command over SVDRP, returns the reply's lines.
  std::vector<std::string> Command(const std::string &Command);
  // Presses a key ("Menu", "Down", "5", ...); false when VDR refused it.
  bool Key(const std::string &Name);
  // The OSD now.
  cVdrOsd Osd();
  // Polls the OSD until Done says yes or the time is up; the last OSD seen.
  template <class F>
  cVdrOsd WaitOsd(F Done, int TimeoutMs = 10000);
  // Polls until File holds Text, or the time is up (said); the file's text.
  std::string WaitFile(const std::string &File, const std::string &Text, int TimeoutMs = 10000);
  // Stops VDR with SIGTERM and waits (SIGKILL, said, if it does not end);
  // its exit status (128 and the signal's number when a signal ended it).
  int Stop();
  // Ends VDR with SIGKILL, as a crash or its watchdog ends it: nothing of
  // VDR's or its plugins' own clean-up runs. Returns once every process of
  // the run has ended (said when they do not).
  void Kill();
  // VDR's standard output and error so far.
  std::string Out() const;
  std::string Err() const;
  // VDR's system log so far, one message a line, without the priority and
  // time ("vdr: [PID] loading plugin: ...").
  std::string Log();
  // Whether the host is VDR 1.4.7, on this machine's processor or a box's.
  bool Vdr14() const { return kind != vkDebian; }
  // Whether the host runs under emulation, built for a box's processor.
  bool Box() const { return kind == vkBoxArmhf || kind == vkBoxMipsel; }
  // The SVDRP name of the plugin that lists the OSD.
  const char *OsdPlugin() const { return Vdr14() ? "osdlister" : "svdrposd"; }
  // The driver simulator preloaded into VDR when simDir is set: the one of
  // this build, or the one built for the box's processor. Start refuses a
  // library that is not there (the loader would only warn).
  std::string PreloadLibrary() const;
  // The stand-ins' calls file.
  std::string CallsFile() const { return dir + "/sandbox/calls"; }
};

// Sleeps a poll interval.
void PollPause();

template <class F>
cVdrOsd cRealVdr::WaitOsd(F Done, int TimeoutMs)
{
  cVdrOsd osd;
  for (int t = 0; t < TimeoutMs; t += 50) {
    osd = Osd();
    if (Done(osd))
      break;
    PollPause();
  }
  return osd;
}

#endif
