// SPDX-License-Identifier: GPL-2.0-or-later
// A session that its host did not end: the note the session leaves in the
// plugin's configuration directory, and what the next start does with it.
#include "tests/e2e/harness.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// The kernel's id of this boot, as the plugin keeps it.
std::string BootId()
{
  std::string id = ReadFile("/proc/sys/kernel/random/boot_id");
  return id.substr(0, id.find('\n'));
}

// A note as a session of Mode leaves it, in the boot Boot, with the HD
// output saved by a switch from auto-format 1 and 720x576 to 1920x1080;
// Stage: 0 while it runs, 1 once its stop command has run, 2 once it has
// ended.
std::string Note(const std::string &Boot, int Mode, bool Switched, int Stage = 0)
{
  return "boot " + Boot + "\nmode " + std::to_string(Mode) + "\nstage " + std::to_string(Stage) + "\n" +
         (Switched ? "autoformat 1\nwidth 720\nheight 576\nwrote 1920 1080\n"
                   : "autoformat -1\nwidth -1\nheight -1\nwrote -1 -1\n");
}

// What the HD area shows at the start.
enum eArea {
  eAreaAsTheSessionLeftIt, // auto-format off, 1920x1080: what the switch wrote
  eAreaChanged,            // something else changed it since: 1280x720
  eAreaGivenBack           // auto-format on, 720x576: what the switch saved
};

class cRecovery : public cHostTest {
protected:
  std::string NoteFile() const { return configDir + "/plugins/vurazivaru/running-session"; }
  bool HaveNote() const { return access(NoteFile().c_str(), F_OK) == 0; }
  // Writes the note, as a session that did not end left it.
  void LeaveNote(const std::string &Text)
  {
    mkdir((configDir + "/plugins").c_str(), 0755);
    mkdir((configDir + "/plugins/vurazivaru").c_str(), 0755);
    WriteFile(NoteFile(), Text);
  }
  // The HD fields of the format group: auto-format, c_w, c_h.
  std::vector<long> Format() { return { SimField("autoformat"), SimField("c_w"), SimField("c_h") }; }
  // Sets the HD area as Area says.
  void ShowInTheArea(eArea Area)
  {
    static const long fields[][3] = { { 0, 1920, 1080 }, { 0, 1280, 720 }, { 1, 720, 576 } };
    SimCtl("set autoformat " + std::to_string(fields[Area][0]));
    SimCtl("set c_w " + std::to_string(fields[Area][1]));
    SimCtl("set c_h " + std::to_string(fields[Area][2]));
  }
  // Waits, up to ten seconds, until the host's standard output Out has
  // Text; a failure says so, with What, where it has not.
  static void WaitForOutput(const std::string &Out, const std::string &Text, const std::string &What)
  {
    for (int t = 0; t < 10000 && ReadFile(Out).find(Text) == std::string::npos; t += 20)
      usleep(20000);
    EXPECT_THAT(ReadFile(Out), HasSubstr(Text)) << What << " in ten seconds";
  }
  // Waits until the session's empty menu is shown in Out.
  static void WaitForSession(const std::string &Out)
  {
    WaitForOutput(Out, "osd| ", "the session's menu was not shown");
  }
  // The open files of every process that name the note: for each, whether
  // it is closed at an exec.
  std::vector<bool> NoteHolders() const
  {
    std::vector<bool> holders;
    // Told by the file, not by its name: in a chroot the kernel names a
    // file that another mount namespace opened from that namespace's root.
    struct stat note = {};
    if (stat(NoteFile().c_str(), &note) != 0)
      return holders;
    DIR *procs = opendir("/proc");
    while (dirent *p = procs ? readdir(procs) : nullptr) {
      std::string fds = std::string("/proc/") + p->d_name + "/fd";
      DIR *d = p->d_name[0] >= '0' && p->d_name[0] <= '9' ? opendir(fds.c_str()) : nullptr;
      while (dirent *f = d ? readdir(d) : nullptr) {
        struct stat st = {};
        if (stat((fds + "/" + f->d_name).c_str(), &st) != 0 || st.st_dev != note.st_dev || st.st_ino != note.st_ino)
          continue;
        std::string info = ReadFile(std::string("/proc/") + p->d_name + "/fdinfo/" + f->d_name);
        size_t at = info.find("flags:");
        holders.push_back(at != std::string::npos && (strtol(info.c_str() + at + 6, nullptr, 8) & O_CLOEXEC) != 0);
      }
      if (d)
        closedir(d);
    }
    if (procs)
      closedir(procs);
    return holders;
  }
  // Runs the host from now on under strace, which writes its trace to
  // Trace, with Options. The leak check of a sanitized host is off then: it
  // does not run under a tracer.
  void TraceHost(const std::string &Trace, const std::vector<std::string> &Options)
  {
    hostWrapper = { "/usr/bin/strace", "-f", "-qq", "-e", "signal=none", "-o", Trace };
    hostWrapper.insert(hostWrapper.end(), Options.begin(), Options.end());
    const char *asan = getenv("ASAN_OPTIONS");
    if (!env.count("ASAN_OPTIONS"))
      env["ASAN_OPTIONS"] = asan ? asan : "";
    asanOptions = env["ASAN_OPTIONS"];
    env["ASAN_OPTIONS"] += std::string(asanOptions.empty() ? "" : ":") + "detect_leaks=0";
  }
  // Runs the host from now on as ever.
  void UntraceHost()
  {
    hostWrapper.clear();
    env["ASAN_OPTIONS"] = asanOptions;
  }
  std::string asanOptions; // the host's sanitizer options before TraceHost
  // The plugin's own lines of a run.
  static std::vector<std::string> PluginLines(const cHostResult &R)
  {
    std::vector<std::string> lines;
    for (const auto &l : R.Lines()) {
      if (l.compare(0, 5, "HOST:") != 0)
        lines.push_back(l);
    }
    return lines;
  }
};

// At the start: what each kind of note makes the plugin do.
TEST_F(cRecovery, TheNextStart)
{
  const std::vector<long> session = { 0, 1920, 1080 }, changed = { 0, 1280, 720 }, autoFormat = { 1, 720, 576 };
  struct {
    const char *name;
    std::string note;               // "" for none
    eArea area;                     // what the HD area shows at the start
    std::vector<std::string> lines; // the plugin's lines at the start
    std::vector<long> format;       // the format group after the start
    bool restores;                  // whether the start gives the HD output back
    const char *ran;                // the stand-in that the stop command calls first, "" for none
  } cases[] = {
    { "an X session of this boot",
      Note(BootId(), 1, true),
      eAreaAsTheSessionLeftIt,
      { "executing: chvt 7", "switching back to autoformat" },
      autoFormat,
      true,
      "chvt" },
    { "an X session of this boot, the HD output changed since",
      Note(BootId(), 0, true),
      eAreaChanged,
      { "executing: chvt 7", "HD output changed since the session that did not end: left as it is" },
      changed,
      false,
      "chvt" },
    { "an X session that did not switch",
      Note(BootId(), 1, false),
      eAreaAsTheSessionLeftIt,
      { "executing: chvt 7" },
      session,
      false,
      "chvt" },
    { "the text-mode browser",
      Note(BootId(), 2, false),
      eAreaAsTheSessionLeftIt,
      { "executing: killall links2; vidmuxd -X 0" },
      session,
      false,
      "killall" },
    { "an X session killed after its stop command",
      Note(BootId(), 1, true, 1),
      eAreaAsTheSessionLeftIt,
      { "switching back to autoformat" },
      autoFormat,
      true,
      "" },
    { "an X session killed after its stop command and the HD output's restore",
      Note(BootId(), 1, true, 1),
      eAreaGivenBack,
      {},
      autoFormat,
      false,
      "" },
    { "an X session that ended", Note(BootId(), 1, true, 2), eAreaChanged, {}, changed, false, "" },
    { "an earlier boot",
      Note("00000000-0000-0000-0000-000000000000", 1, true),
      eAreaAsTheSessionLeftIt,
      {},
      session,
      false,
      "" },
    { "no note", "", eAreaAsTheSessionLeftIt, {}, session, false, "" },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    UseSimulator();
    ShowInTheArea(c.area);
    long counter = SimField("format_counter");
    unlink(NoteFile().c_str());
    if (!c.note.empty())
      LeaveNote(c.note);
    cHostResult r = Run("");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(PluginLines(r), ElementsAreArray(c.lines)) << r.out;
    EXPECT_EQ(Format(), c.format);
    // Only the restore changes the format group.
    EXPECT_EQ(SimField("format_counter"), counter + (c.restores ? 1 : 0));
    EXPECT_FALSE(HaveNote());
    // The stop command's first program ran, or nothing did.
    if (*c.ran)
      EXPECT_FALSE(r.CallsWith(c.ran).empty());
    else
      EXPECT_THAT(r.calls, IsEmpty());
  }
}

// A file that is no note, whatever it tells: one line, it goes, and nothing
// runs or changes.
TEST_F(cRecovery, NoNote)
{
  std::string boot = BootId();
  const std::string tail = "\nstage 0\nautoformat 1\nwidth 720\nheight 576\nwrote 1920 1080\n";
  const std::string cases[] = {
    "mode 1\n",
    "boot " + boot + "\nmode 1" + tail + "more\n",
    "boot " + boot + "\nmode 7" + tail,
    "boot " + boot + "\nmode +1" + tail,
    "boot " + boot + "\nmode 99999999999" + tail,
    "boot " + boot + "\nmode 1\nstage 0\nautoformat 1\nwidth 99999999999\nheight 576\nwrote 1920 1080\n",
    "boot " + boot + "\nmode 1\nstage 0\nautoformat 1\nwidth 720\nheight 576\nwrote 1920 99999\n",
    "boot " + boot + "\nmode 1\nstage 0\nautoformat 1\nwidth 720\nheight -2\nwrote 1920 1080\n",
    "boot " + boot + "\nmode 1\nstage 0\nautoformat 9999999999\nwidth 720\nheight 576\nwrote 1920 1080\n",
    "boot " + boot + "\nmode 1\nstage 3\nautoformat 1\nwidth 720\nheight 576\nwrote 1920 1080\n",
    "boot " + boot + "\nmode 1\nstage 0\nautoformat 1\nwidth 720x\nheight 576\nwrote 1920 1080\n",
    "boot " + boot + "\nmode 1\nstage 0\nautoformat 1\nwidth 720\nheight 576\nwrote 1920 1080",
    "boot " + boot + "\nmode 1\nstage 0\nautoformat 1\nwidth \nheight 576\nwrote 1920 1080\n",
  };
  for (const auto &text : cases) {
    SCOPED_TRACE(text);
    UseSimulator();
    ShowInTheArea(eAreaAsTheSessionLeftIt);
    LeaveNote(text);
    cHostResult r = Run("");
    EXPECT_THAT(PluginLines(r), ElementsAre("Could not read the session note: " + NoteFile() + ", not a note"))
      << r.out;
    EXPECT_EQ(Format(), (std::vector<long>{ 0, 1920, 1080 }));
    EXPECT_FALSE(HaveNote());
    EXPECT_THAT(r.calls, IsEmpty());
  }
}

// Without the HD output's device the note of a switched session stays, so
// that a later start with the driver gives the output back, through the
// sessions in between too; the stop command runs at the first start only.
TEST_F(cRecovery, TheNoteStaysUntilTheHdOutputIsReached)
{
  LeaveNote(Note(BootId(), 1, true));
  const std::string stays = "HD output not reached, the session note stays for the next start: " + NoteFile();
  cHostResult first = Run("");
  EXPECT_THAT(PluginLines(first), ElementsAre("executing: chvt 7", stays)) << first.out;
  EXPECT_THAT(first.err, HasSubstr("Error: pixmem driver not loaded!"));
  EXPECT_EQ(ReadFile(NoteFile()), Note(BootId(), 1, true, 1));
  cHostResult second = Run("");
  EXPECT_THAT(PluginLines(second), ElementsAre(stays)) << second.out;
  EXPECT_THAT(second.calls, IsEmpty());
  // A session in between, still without the driver: its note keeps what the
  // switch saved, and it stays after the session's end.
  SetupConf("vurazivaru.mode = 2\n");
  std::string during;
  cHostResult between = RunLive(
    "main\nshow\n",
    [&](pid_t, const std::string &Out) {
      WaitForSession(Out);
      during = ReadFile(NoteFile());
    },
    "Back\n");
  EXPECT_EQ(during, "boot " + BootId() + "\nmode 2\nstage 0\nautoformat 1\nwidth 720\nheight 576\nwrote 1920 1080\n")
    << between.out;
  EXPECT_EQ(ReadFile(NoteFile()),
            "boot " + BootId() + "\nmode 2\nstage 1\nautoformat 1\nwidth 720\nheight 576\nwrote 1920 1080\n");
  UseSimulator();
  ShowInTheArea(eAreaAsTheSessionLeftIt);
  cHostResult third = Run("");
  EXPECT_THAT(PluginLines(third), ElementsAre("switching back to autoformat")) << third.out;
  EXPECT_EQ(Format(), (std::vector<long>{ 1, 720, 576 }));
  EXPECT_FALSE(HaveNote());
  EXPECT_THAT(third.calls, IsEmpty());
}

// A session that starts where an earlier note had to stay, once the driver
// has come, puts that right first, so that its own switch reads the HD
// output as given back.
TEST_F(cRecovery, ASessionPutsRightAKeptNoteFirst)
{
  LeaveNote(Note(BootId(), 1, true, 1));
  UseSimulator();
  ShowInTheArea(eAreaAsTheSessionLeftIt);
  SimCtl("fail open");
  SetupConf("vurazivaru.mode = 1\n");
  const std::string stays = "HD output not reached, the session note stays for the next start: " + NoteFile();
  cHostResult r = RunLive(
    "",
    [&](pid_t, const std::string &Out) {
      WaitForOutput(Out, stays, "the start did not keep the note");
      SimCtl("fail none");
    },
    "main\nBack\n");
  std::vector<std::string> lines = PluginLines(r);
  auto at = [&](const std::string &Line) { return std::find(lines.begin(), lines.end(), Line) - lines.begin(); };
  EXPECT_LT(at(stays), at("switching back to autoformat")) << r.out;
  EXPECT_LT(at("switching back to autoformat"), at("AutoFormat: 1")) << r.out;
  EXPECT_LT(at("AutoFormat: 1"), at("switching off autoformat")) << r.out;
  EXPECT_EQ(Format(), (std::vector<long>{ 1, 720, 576 }));
  EXPECT_EQ(ReadFile(NoteFile()), Note(BootId(), 1, true, 2));
}

// A second host with the same directory, started while the first one's
// session runs, leaves that session, its note and the HD output alone.
TEST_F(cRecovery, ALiveSessionIsLeftAlone)
{
  UseSimulator();
  SetupConf("vurazivaru.mode = 1\n");
  std::string note;
  cHostResult second;
  std::vector<long> during;
  cHostResult first = RunLive(
    "main\nshow\n",
    [&](pid_t, const std::string &Out) {
      WaitForSession(Out);
      note = ReadFile(NoteFile());
      second = Run("");
      during = Format();
      EXPECT_EQ(ReadFile(NoteFile()), note);
    },
    "Back\n");
  EXPECT_EQ(note, Note(BootId(), 1, true)) << first.out;
  EXPECT_THAT(PluginLines(second), ElementsAre("Session note of a running session left alone: " + NoteFile()))
    << second.out;
  EXPECT_THAT(second.calls, IsEmpty());
  EXPECT_EQ(during, (std::vector<long>{ 0, 1920, 1080 }));
  EXPECT_THAT(first.Lines("executing: "), ElementsAre("executing: deskrun 1080 kde", "executing: chvt 7"));
  EXPECT_EQ(Format(), (std::vector<long>{ 1, 720, 576 }));
  EXPECT_EQ(ReadFile(NoteFile()), Note(BootId(), 1, true, 2));
}

// A session writes its note at its start and marks it ended at its end.
TEST_F(cRecovery, ASessionKeepsItsNoteWhileItRuns)
{
  for (int mode : { 1, 2 }) {
    SCOPED_TRACE(mode);
    UseSimulator();
    SetupConf("vurazivaru.mode = " + std::to_string(mode) + "\n");
    std::string during;
    struct stat st = {};
    std::vector<bool> holders;
    cHostResult r = RunLive(
      "main\nshow\n",
      [&](pid_t, const std::string &Out) {
        WaitForSession(Out);
        during = ReadFile(NoteFile());
        stat(NoteFile().c_str(), &st);
        holders = NoteHolders();
      },
      "Back\n");
    EXPECT_EQ(during, Note(BootId(), mode, mode == 1)) << r.out;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "only the host's user can open the note";
    // The host alone holds it, so that its lock goes with the host; a
    // program that a session starts does not keep it.
    EXPECT_THAT(holders, ElementsAre(true)) << "the note open once, closed at an exec";
    EXPECT_EQ(ReadFile(NoteFile()), Note(BootId(), mode, mode == 1, 2));
    EXPECT_EQ(r.Lines("executing: ").size(), 2u) << r.out;
  }
}

// A second session of one host run writes its note over the first one's,
// which was longer: nothing of the first one's is left.
TEST_F(cRecovery, TheNextSessionsNoteReplacesTheLastOnes)
{
  UseSimulator();
  SetupConf("vurazivaru.mode = 1\n");
  cHostResult r = RunLive(
    "main\nBack\n",
    [&](pid_t, const std::string &Out) {
      WaitForOutput(Out, "switching back to autoformat", "the first session did not end");
      // Auto-format off: the second session does not switch.
      SimCtl("set autoformat 0");
    },
    "main\nBack\n");
  EXPECT_EQ(r.Lines("executing: ").size(), 4u) << r.out;
  EXPECT_EQ(ReadFile(NoteFile()), Note(BootId(), 1, false, 2));
}

// A note that cannot be written: one line, and the session runs as ever.
TEST_F(cRecovery, ANoteThatCannotBeWritten)
{
  SetupConf("vurazivaru.mode = 1\n");
  // A file where the plugin's directory would be: the host cannot make it.
  WriteFile(configDir + "/plugins", "");
  cHostResult r = Run("main\nBack\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.Lines("Could not write the session note: "),
              ElementsAre("Could not write the session note: no directory for it"))
    << r.out;
  EXPECT_THAT(r.Lines("executing: "), ElementsAre("executing: deskrun 1080 kde", "executing: chvt 7"));
  std::vector<tCall> calls = r.CallsWith("chvt");
  EXPECT_EQ(calls.size(), 2u);
}

// Why strace cannot trace vdrhost here, "" where it can.
const std::string &StraceUnavailable()
{
  static const std::string why = access("/usr/bin/strace", X_OK) != 0
                                   ? "strace is not installed (scripts/install-deps build)"
                                 : system("/usr/bin/strace -qq -o /dev/null /bin/true >/dev/null 2>&1") != 0
                                   ? "strace cannot trace a program here: ptrace is refused"
                                   : "";
  return why;
}

// A session's start and end wait for no disk: the host makes no sync of any
// kind in a run with a session.
TEST_F(cRecovery, ASessionSyncsNothing)
{
  if (!StraceUnavailable().empty())
    GTEST_SKIP() << StraceUnavailable();
  for (int mode : { 1, 2 }) {
    SCOPED_TRACE(mode);
    UseSimulator();
    SetupConf("vurazivaru.mode = " + std::to_string(mode) + "\n");
    std::string trace = dir + "/trace";
    TraceHost(trace, { "-e", "trace=fsync,fdatasync,sync,syncfs,sync_file_range,msync" });
    cHostResult r = Run("main\nBack\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.Lines("executing: ").size(), 2u) << r.out;
    EXPECT_EQ(ReadFile(trace), "") << "syncs in a run with a session";
  }
}

// The note is written, its lock taken without waiting, before the switch
// touches the HD output (the switch says so first).
TEST_F(cRecovery, TheNoteComesBeforeTheSwitch)
{
  if (!StraceUnavailable().empty())
    GTEST_SKIP() << StraceUnavailable();
  UseSimulator();
  SetupConf("vurazivaru.mode = 1\n");
  std::string trace = dir + "/trace";
  TraceHost(trace, { "-s", "64", "-e", "trace=flock,pwrite64,write" });
  cHostResult r = Run("main\nBack\n");
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> steps;
  for (const auto &l : SplitLines(ReadFile(trace))) {
    if (l.find("LOCK_NB") != std::string::npos)
      steps.push_back("lock");
    else if (l.find("pwrite64(") != std::string::npos && l.find("\"boot ") != std::string::npos)
      steps.push_back("note");
    else if (l.find("switching off autoformat") != std::string::npos)
      steps.push_back("switch");
  }
  EXPECT_THAT(steps, ElementsAre("lock", "note", "switch"));
}

// The host killed at a step of a session: what the next start does.
TEST_F(cRecovery, KilledDuringASession)
{
  if (!StraceUnavailable().empty())
    GTEST_SKIP() << StraceUnavailable();
  const std::vector<long> autoFormat = { 1, 720, 576 };
  struct {
    const char *name;
    int mode;
    const char *at;                 // the syscall on the note at which the host is killed, and when
    std::vector<std::string> lines; // the plugin's lines at the next start
    bool restores;                  // whether the next start gives the HD output back
  } cases[] = {
    { "before the note's text, before the switch", 1, "pwrite64:when=1", {}, false },
    { "as the stop command has run",
      1,
      "pwrite64:when=2",
      { "executing: chvt 7", "switching back to autoformat" },
      true },
    { "as the text-mode browser's stop command has run",
      2,
      "pwrite64:when=2",
      { "executing: killall links2; vidmuxd -X 0" },
      false },
    { "after a clean end, before the note says so", 1, "pwrite64:when=3", {}, false },
    { "after the text-mode browser's clean end, before the note says so", 2, "pwrite64:when=3", {}, false },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    UseSimulator();
    SetupConf("vurazivaru.mode = " + std::to_string(c.mode) + "\n");
    std::string call = std::string(c.at).substr(0, std::string(c.at).find(':'));
    TraceHost("/dev/null", { "-P", NoteFile(), "-e", "trace=" + call, "-e",
                             "inject=" + std::string(c.at).replace(call.size(), 0, ":signal=KILL") });
    cHostResult killed = Run("main\nBack\n");
    EXPECT_NE(killed.status, 0) << killed.out;
    EXPECT_TRUE(HaveNote()) << killed.out;
    long counter = SimField("format_counter");
    UntraceHost();
    cHostResult next = Run("");
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_THAT(PluginLines(next), ElementsAreArray(c.lines)) << next.out;
    EXPECT_EQ(Format(), autoFormat);
    EXPECT_EQ(SimField("format_counter"), counter + (c.restores ? 1 : 0));
    EXPECT_FALSE(HaveNote());
    if (c.lines.empty()) {
      EXPECT_THAT(next.calls, IsEmpty());
    }
  }
}

} // namespace
