// SPDX-License-Identifier: GPL-2.0-or-later
// A session that its host did not end: the note the session leaves in the
// plugin's configuration directory, and what the next start does with it.
#include "tests/e2e/harness.h"

#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// The kernel's id of this boot, as the plugin keeps it.
std::string BootId()
{
  std::string id = ReadFile("/proc/sys/kernel/random/boot_id");
  return id.substr(0, id.find('\n'));
}

// A note as a session of Mode leaves it, in the boot Boot, with the HD
// output saved by a switch from auto-format 1 and 720x576 to 1920x1080.
std::string Note(const std::string &Boot, int Mode, bool Switched)
{
  return "boot " + Boot + "\nmode " + std::to_string(Mode) + "\n" +
         (Switched ? "autoformat 1\nwidth 720\nheight 576\nwrote 1920 1080\n"
                   : "autoformat -1\nwidth -1\nheight -1\nwrote -1 -1\n");
}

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
  // Sets the HD area as a session left it that switched from 720x576.
  void AsTheSessionLeftIt()
  {
    SimCtl("set autoformat 0");
    SimCtl("set c_w 1920");
    SimCtl("set c_h 1080");
  }
};

// At the start: what each kind of note makes the plugin do.
TEST_F(cRecovery, TheNextStart)
{
  struct {
    const char *name;
    std::string note;               // "" for none
    bool leftBySession;             // the HD area as the session left it, or as auto-format put it back since
    std::vector<std::string> lines; // the plugin's lines at the start
    std::vector<long> format;       // the format group after the start
    const char *ran;                // the stand-in that the stop command calls first, "" for none
  } cases[] = {
    { "an X session of this boot",
      Note(BootId(), 1, true),
      true,
      { "executing: chvt 7", "switching back to autoformat" },
      { 1, 720, 576 },
      "chvt" },
    { "an X session of this boot, the HD output changed since",
      Note(BootId(), 0, true),
      false,
      { "executing: chvt 7", "HD output changed since the session that did not end: left as it is" },
      { 1, 1280, 720 },
      "chvt" },
    { "an X session that did not switch",
      Note(BootId(), 1, false),
      true,
      { "executing: chvt 7" },
      { 0, 1920, 1080 },
      "chvt" },
    { "the text-mode browser",
      Note(BootId(), 2, false),
      true,
      { "executing: killall links2; vidmuxd -X 0" },
      { 0, 1920, 1080 },
      "killall" },
    { "an earlier boot", Note("00000000-0000-0000-0000-000000000000", 1, true), true, {}, { 0, 1920, 1080 }, "" },
    { "no note", "", true, {}, { 0, 1920, 1080 }, "" },
    { "no note's text",
      "mode 1\n",
      true,
      { "Could not read the session note: " + NoteFile() + ", not a note" },
      { 0, 1920, 1080 },
      "" },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    UseSimulator();
    if (c.leftBySession)
      AsTheSessionLeftIt();
    else {
      SimCtl("set c_w 1280");
      SimCtl("set c_h 720");
    }
    long counter = SimField("format_counter");
    unlink(NoteFile().c_str());
    if (!c.note.empty())
      LeaveNote(c.note);
    cHostResult r = Run("");
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    for (const auto &l : r.Lines()) {
      if (l.compare(0, 5, "HOST:") != 0)
        lines.push_back(l);
    }
    EXPECT_THAT(lines, ElementsAreArray(c.lines)) << r.out;
    EXPECT_EQ(Format(), c.format);
    // Only the restore changes the format group.
    EXPECT_EQ(SimField("format_counter"), counter + (c.format[0] == 1 && c.leftBySession ? 1 : 0));
    EXPECT_FALSE(HaveNote());
    // The stop command's first program ran, or nothing did.
    if (*c.ran)
      EXPECT_FALSE(r.CallsWith(c.ran).empty());
    else
      EXPECT_THAT(r.calls, IsEmpty());
  }
}

// A session writes its note at its start and removes it at its end.
TEST_F(cRecovery, ASessionKeepsItsNoteWhileItRuns)
{
  for (int mode : { 1, 2 }) {
    SCOPED_TRACE(mode);
    UseSimulator();
    SetupConf("vurazivaru.mode = " + std::to_string(mode) + "\n");
    std::string during;
    cHostResult r = RunLive(
      "main\nshow\n",
      [&](pid_t, const std::string &Out) {
        for (int t = 0; t < 10000 && ReadFile(Out).find("osd| ") == std::string::npos; t += 20)
          usleep(20000);
        during = ReadFile(NoteFile());
      },
      "Back\n");
    EXPECT_EQ(during, Note(BootId(), mode, mode == 1)) << r.out;
    EXPECT_FALSE(HaveNote());
    EXPECT_EQ(r.Lines("executing: ").size(), 2u) << r.out;
  }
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

} // namespace
