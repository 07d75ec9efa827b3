// SPDX-License-Identifier: GPL-2.0-or-later
// The HD output around sessions, end to end: vdrhost with the real library
// and the driver simulator, whose HD area the test reads back afterwards.
#include "tests/e2e/harness.h"

#include <chrono>
#include <cstdint>
#include <thread>

#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// Standard output without the mapping line (it holds addresses) and the
// read message of the missing system configuration file.
std::vector<std::string> Progress(const cHostResult &r)
{
  std::vector<std::string> lines;
  for (const auto &l : SplitLines(r.out)) {
    if (l.rfind("HOST: Mapped ID", 0) != 0 && l.rfind("Could not read file", 0) != 0)
      lines.push_back(l);
  }
  return lines;
}

// The fields of the HD area as pixmemctl shows them.
struct tHdFields {
  long formatCounter, autoformat, cw, ch, osdCounter, alpha, placement, placement2;
  bool operator==(const tHdFields &) const = default;
};

// gtest prints the fields by their names.
[[maybe_unused]] void PrintTo(const tHdFields &f, std::ostream *Out)
{
  *Out << "format_counter " << f.formatCounter << ", autoformat " << f.autoformat << ", c_w " << f.cw << ", c_h "
       << f.ch << ", osd_counter " << f.osdCounter << ", osd_alpha " << f.alpha << ", placement " << f.placement
       << ", placement2 " << f.placement2;
}

class Display : public cHostTest {
protected:
  void SetUp() override
  {
    cHostTest::SetUp();
    if (IsSkipped())
      return;
    UseSimulator();
  }
  tHdFields Fields()
  {
    return { SimField("format_counter"), SimField("autoformat"), SimField("c_w"),       SimField("c_h"),
             SimField("osd_counter"),    SimField("osd_alpha"),  SimField("placement"), SimField("placement2") };
  }
};

// Lines of standard output as a case expects them.
typedef std::vector<::testing::Matcher<std::string>> tLines;

// The four passes of an X session at alpha Alpha, centred or not.
tLines Passes(const std::string &Alpha, bool Centred)
{
  tLines lines;
  for (int i = 0; i < 4; i++) {
    lines.push_back("SetAlpha: " + Alpha);
    if (Centred)
      lines.push_back("SetCenter ");
  }
  return lines;
}

// The lines of Parts, one after the other.
tLines Joined(std::initializer_list<tLines> Parts)
{
  tLines lines;
  for (const auto &part : Parts)
    lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// One session of a mode, opened and closed with Back: what the plugin says
// on standard output and what it leaves in the HD area. The simulator's
// area starts as the driver's: auto-format on, 720x576, alpha 255, both
// placement words -1.
struct tSessionCase {
  const char *name;
  const char *setupConf;
  const char *simCtl; // a change of the simulator's state before the run, or null
  tLines progress;    // standard output but the mapping line
  tHdFields fields;   // the HD area afterwards
};

// gtest prints a case by its name.
[[maybe_unused]] void PrintTo(const tSessionCase &Case, std::ostream *Out)
{
  *Out << Case.name;
}

class DisplaySession : public Display, public ::testing::WithParamInterface<tSessionCase> {};

TEST_P(DisplaySession, SaysWhatItDoesAndLeavesTheArea)
{
  const tSessionCase &c = GetParam();
  SetupConf(c.setupConf);
  if (c.simCtl)
    SimCtl(c.simCtl);
  cHostResult r = Run("main\nshow\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(Progress(r), ElementsAreArray(c.progress));
  // The area is mapped once, also by a session that only restores at close.
  EXPECT_EQ(r.Lines("HOST: Mapped ID 1, phys 0x7e00a40").size(), 1u) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Fields(), c.fields);
}

INSTANTIATE_TEST_SUITE_P(
  Sessions, DisplaySession,
  ::testing::Values(
    // Switched off and back (format_counter 2); four alphas and four
    // placements (osd_counter 8); centring leaves the second word alone.
    tSessionCase{ "CentredXSessionSwitchesAppliesFourTimesAndRestores",
                  "vurazivaru.mode = 0\nvurazivaru.X11alpha = 200\nkalvero.HDresolution = 0\n",
                  nullptr,
                  Joined({ { "AutoFormat: 1", "w: 1920h: 1080", "c_w: 720c_h: 576", "switching off autoformat",
                             "executing: deskrun 1080 firefox 'http://localhost/'" },
                           Passes("200", true),
                           { "osd| ", "executing: chvt 7", "switching back to autoformat" } }),
                  { 2, 1, 720, 576, 8, 200, -1, -1 } },
    tSessionCase{ "FullScreenXSessionWritesNoCentreLine",
                  "vurazivaru.mode = 1\nvurazivaru.center_full = 1\nkalvero.HDresolution = 1\n",
                  "set placement2 7",
                  Joined({ { "AutoFormat: 1", "w: 1920h: 1080", "c_w: 720c_h: 576", "switching off autoformat",
                             "executing: deskrun 720 kde" },
                           Passes("225", false),
                           { "osd| ", "executing: chvt 7", "switching back to autoformat" } }),
                  { 2, 1, 720, 576, 8, 225, 0, 0 } },
    // The restore at close reaches the area (mapping it), with nothing
    // saved to give back.
    tSessionCase{ "TextModeSessionMakesNoSwitchButStillRestoresAtClose",
                  "vurazivaru.mode = 2\nkalvero.HDresolution = 0\n",
                  nullptr,
                  { StartsWith("executing: vidmuxd -X 1 ;"), "osd| ", "executing: killall links2; vidmuxd -X 0" },
                  { 0, 1, 720, 576, 0, 255, -1, -1 } },
    tSessionCase{ "AutoFormatAlreadyOffIsNotSwitchedNorRestored",
                  "vurazivaru.mode = 3\nkalvero.HDresolution = 0\n",
                  "set autoformat 0",
                  Joined({ { "AutoFormat: 0", "w: 1920h: 1080", "c_w: 720c_h: 576", "executing: deskrun 1080 snes" },
                           Passes("225", true),
                           { "osd| ", "executing: chvt 7" } }),
                  { 0, 0, 720, 576, 8, 225, -1, -1 } }),
  [](const auto &info) { return std::string(info.param.name); });

TEST_F(Display, TwoSessionsInOneRunMapTheAreaOnce)
{
  SetupConf("vurazivaru.mode = 1\nkalvero.HDresolution = 0\n");
  cHostResult r = Run("main\nBack\nmain\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.Lines("HOST: Mapped ID").size(), 1u);
  EXPECT_EQ(r.Lines("switching off autoformat").size(), 2u);
  EXPECT_EQ(r.Lines("switching back to autoformat").size(), 2u);
  tHdFields f = Fields();
  EXPECT_EQ(f.formatCounter, 4);
  EXPECT_EQ(f.osdCounter, 16);
  EXPECT_EQ(f.autoformat, 1);
  // The request log: one open, one info, select right before the one mapping.
  std::string log = SimCtl("log");
  EXPECT_THAT(log, HasSubstr("select 0xc0046402"));
  std::vector<std::string> entries = SplitLines(log);
  int maps = 0;
  for (size_t i = 0; i < entries.size(); i++) {
    if (entries[i].rfind("mmap", 0) == 0) {
      maps++;
      ASSERT_GT(i, 0u);
      EXPECT_THAT(entries[i - 1], HasSubstr("select")) << log;
    }
  }
  EXPECT_EQ(maps, 1) << log;
}

// An HD output that the plugin cannot use: every operation of an X
// session (one for the switch, eight from the four passes, one for the
// restore) reports it, nothing is written, and the session goes on.
struct tNoDeviceCase {
  const char *name;
  bool simulator;                    // false: no simulator at all, so no device
  std::vector<std::string> simCtl;   // changes of the simulator's state before the run
  const char *mode;                  // the X session's mode
  const char *error;                 // what every operation says on standard error
  std::vector<std::string> commands; // the lines of the commands run
};

// gtest prints a case by its name.
[[maybe_unused]] void PrintTo(const tNoDeviceCase &Case, std::ostream *Out)
{
  *Out << Case.name;
}

class NoDevice : public cHostTest, public ::testing::WithParamInterface<tNoDeviceCase> {};

TEST_P(NoDevice, EveryOperationReportsAndTheSessionGoesOn)
{
  const tNoDeviceCase &c = GetParam();
  std::string before;
  if (c.simulator) {
    UseSimulator();
    for (const std::string &command : c.simCtl)
      SimCtl(command);
    before = ReadFile(simDir + "/area1");
  }
  SetupConf(std::string("vurazivaru.mode = ") + c.mode + "\nkalvero.HDresolution = 0\n");
  cHostResult r = Run("main\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> errors = SplitLines(r.err);
  EXPECT_EQ(errors.size(), 10u) << r.err;
  EXPECT_THAT(errors, ::testing::Each(std::string(c.error)));
  EXPECT_THAT(r.Lines("executing: "), ElementsAreArray(c.commands));
  EXPECT_TRUE(r.Lines("SetAlpha").empty());
  EXPECT_EQ(r.calls.size(), 2u);
  if (c.simulator) {
    EXPECT_EQ(ReadFile(simDir + "/area1"), before) << "nothing written into the window";
  }
}

const std::vector<std::string> FirefoxCommands = { "executing: deskrun 1080 firefox 'http://localhost/'",
                                                   "executing: chvt 7" };

// A 16-byte area 1 at a page offset: 0xa40 puts the fields beyond the
// one-page mapping, 0 puts them beside the area.
INSTANTIATE_TEST_SUITE_P(
  Device, NoDevice,
  ::testing::Values(tNoDeviceCase{ "Missing", false, {}, "0", "Error: pixmem driver not loaded!", FirefoxCommands },
                    tNoDeviceCase{
                      "OpenFails", true, { "fail open" }, "0", "Error: pixmem driver not loaded!", FirefoxCommands },
                    tNoDeviceCase{ "AreaThatCannotBeMapped",
                                   true,
                                   { "fail mmap" },
                                   "1",
                                   "Error: hd_get_area failed!",
                                   { "executing: deskrun 1080 kde", "executing: chvt 7" } },
                    tNoDeviceCase{ "SmallAreaOfa40",
                                   true,
                                   { "move 1 0x07e00a40", "resize 1 16" },
                                   "0",
                                   "Error: hd_get_area failed!",
                                   FirefoxCommands },
                    tNoDeviceCase{ "SmallAreaOf0",
                                   true,
                                   { "move 1 0x07e00000", "resize 1 16" },
                                   "0",
                                   "Error: hd_get_area failed!",
                                   FirefoxCommands }),
  [](const auto &info) { return std::string(info.param.name); });

// A change of area 1 that the simulator makes while an X session's passes
// run: both leave a window of one page under the plugin's two-page mapping.
struct tAreaChange {
  const char *name;
  const char *command; // pixmemctl's arguments
};

// gtest prints a case by its name.
[[maybe_unused]] void PrintTo(const tAreaChange &Case, std::ostream *Out)
{
  *Out << Case.name;
}

class AreaChangedBetweenPasses : public Display, public ::testing::WithParamInterface<tAreaChange> {
protected:
  // The word at Offset of the plugin's mapping (it begins where the window
  // began, 0xa40 before the area's first byte), read from the window file.
  long Mapped(uint32_t Offset)
  {
    std::string bytes = ReadFile(simDir + "/area1");
    size_t at = 0xa40 + Offset;
    if (bytes.size() < at + 4)
      return -999;
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--)
      v = v << 8 | static_cast<unsigned char>(bytes[at + size_t(i)]);
    return long(int32_t(v));
  }
};

TEST_P(AreaChangedBetweenPasses, TheHostSurvivesAndThePassesWriteTheirMapping)
{
  SetupConf("vurazivaru.mode = 0\nvurazivaru.X11alpha = 200\nkalvero.HDresolution = 0\n");
  // After the first pass (its alpha and its placement counted), before the
  // second, which follows a second later.
  std::thread changer([this] {
    for (int i = 0; i < 500; i++) {
      if (SimField("osd_counter") >= 2) {
        SimCtl(GetParam().command);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "the first pass did not come";
  });
  cHostResult r = Run("main\nshow\nBack\n");
  changer.join();
  ASSERT_EQ(r.status, 0) << "the host did not survive: " << r.err;
  EXPECT_EQ(r.Lines("SetAlpha: 200").size(), 4u) << r.out;
  EXPECT_EQ(r.Lines("SetCenter").size(), 4u) << r.out;
  EXPECT_EQ(r.Lines("switching back to autoformat").size(), 1u) << r.out;
  EXPECT_EQ(r.err, "");
  // The passes after the change went on writing the memory they mapped.
  EXPECT_EQ(Mapped(0x79c), 8) << "osd_counter: four alphas, four placements";
  EXPECT_EQ(Mapped(0x7ec), 200) << "osd_alpha";
  EXPECT_EQ(Mapped(0x7f4), -1) << "placement: centred";
}

INSTANTIATE_TEST_SUITE_P(Changes, AreaChangedBetweenPasses,
                         ::testing::Values(tAreaChange{ "ResizedTo16Bytes", "resize 1 16" },
                                           tAreaChange{ "MovedToAPageStart", "move 1 0x07e00000" }),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
