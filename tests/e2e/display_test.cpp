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
};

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

TEST_F(Display, CentredXSessionSwitchesAppliesFourTimesAndRestores)
{
  SetupConf("vurazivaru.mode = 0\nvurazivaru.X11alpha = 200\nkalvero.HDresolution = 0\n");
  cHostResult r = Run("main\nshow\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> expected = {
    "AutoFormat: 1",
    "w: 1920h: 1080",
    "c_w: 720c_h: 576",
    "switching off autoformat",
    "executing: deskrun 1080 firefox 'http://localhost/'",
  };
  for (int i = 0; i < 4; i++) {
    expected.push_back("SetAlpha: 200");
    expected.push_back("SetCenter ");
  }
  for (const char *l : { "osd| ", "executing: chvt 7", "switching back to autoformat" })
    expected.push_back(l);
  EXPECT_THAT(Progress(r), ElementsAreArray(expected));
  EXPECT_EQ(r.Lines("HOST: Mapped ID 1, phys 0x7e00a40").size(), 1u) << r.out;
  EXPECT_EQ(r.err, "");
  tHdFields f = Fields();
  EXPECT_EQ(f.formatCounter, 2); // switched off, then back
  EXPECT_EQ(f.autoformat, 1);
  EXPECT_EQ(f.cw, 720);
  EXPECT_EQ(f.ch, 576);
  EXPECT_EQ(f.osdCounter, 8); // four alphas, four placements
  EXPECT_EQ(f.alpha, 200);
  EXPECT_EQ(f.placement, -1);
  EXPECT_EQ(f.placement2, -1); // centring leaves the second word alone
}

TEST_F(Display, FullScreenXSessionWritesNoCentreLine)
{
  SetupConf("vurazivaru.mode = 1\nvurazivaru.center_full = 1\nkalvero.HDresolution = 1\n");
  SimCtl("set placement2 7");
  cHostResult r = Run("main\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, Not(HasSubstr("SetCenter")));
  EXPECT_EQ(r.Lines("SetAlpha: 225").size(), 4u);
  tHdFields f = Fields();
  EXPECT_EQ(f.osdCounter, 8);
  EXPECT_EQ(f.placement, 0);
  EXPECT_EQ(f.placement2, 0);
  EXPECT_EQ(f.formatCounter, 2);
}

TEST_F(Display, TextModeSessionMakesNoSwitchButStillRestoresAtClose)
{
  SetupConf("vurazivaru.mode = 2\nkalvero.HDresolution = 0\n");
  cHostResult r = Run("main\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = Progress(r);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  EXPECT_THAT(lines[0], HasSubstr("executing: vidmuxd -X 1 ;"));
  EXPECT_EQ(lines[1], "executing: killall links2; vidmuxd -X 0");
  // The restore at close reached the area (mapping it), with nothing saved to give back.
  EXPECT_EQ(r.Lines("HOST: Mapped ID 1,").size(), 1u);
  tHdFields f = Fields();
  EXPECT_EQ(f.formatCounter, 0);
  EXPECT_EQ(f.osdCounter, 0);
  EXPECT_EQ(f.autoformat, 1);
}

TEST_F(Display, AutoFormatAlreadyOffIsNotSwitchedNorRestored)
{
  SetupConf("vurazivaru.mode = 3\nkalvero.HDresolution = 0\n");
  SimCtl("set autoformat 0");
  cHostResult r = Run("main\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, Not(HasSubstr("switching")));
  EXPECT_THAT(Progress(r), Contains("AutoFormat: 0"));
  tHdFields f = Fields();
  EXPECT_EQ(f.formatCounter, 0);
  EXPECT_EQ(f.autoformat, 0);
  EXPECT_EQ(f.osdCounter, 8);
}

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

struct tNoDeviceCase {
  const char *name;
  const char *fail; // the simulator's failing step, or null for no simulator at all
};

// gtest prints a case by its name.
[[maybe_unused]] void PrintTo(const tNoDeviceCase &Case, std::ostream *Out)
{
  *Out << Case.name;
}

class NoDevice : public cHostTest, public ::testing::WithParamInterface<tNoDeviceCase> {};

TEST_P(NoDevice, EveryOperationReportsAndTheSessionGoesOn)
{
  if (GetParam().fail) {
    UseSimulator();
    SimCtl(std::string("fail ") + GetParam().fail);
  }
  SetupConf("vurazivaru.mode = 0\nkalvero.HDresolution = 0\n");
  cHostResult r = Run("main\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // One for the switch, eight from the four passes, one for the restore.
  std::vector<std::string> errors = SplitLines(r.err);
  EXPECT_EQ(errors.size(), 10u) << r.err;
  EXPECT_THAT(errors, ::testing::Each(std::string("Error: pixmem driver not loaded!")));
  EXPECT_THAT(r.Lines("executing: "),
              ElementsAre("executing: deskrun 1080 firefox 'http://localhost/'", "executing: chvt 7"));
  EXPECT_TRUE(r.Lines("SetAlpha").empty());
  EXPECT_EQ(r.calls.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Device, NoDevice,
                         ::testing::Values(tNoDeviceCase{ "Missing", nullptr }, tNoDeviceCase{ "OpenFails", "open" }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Display, AreaThatCannotBeMappedIsReportedAtEveryOperation)
{
  SetupConf("vurazivaru.mode = 1\nkalvero.HDresolution = 0\n");
  SimCtl("fail mmap");
  cHostResult r = Run("main\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> errors = SplitLines(r.err);
  EXPECT_EQ(errors.size(), 10u) << r.err;
  EXPECT_THAT(errors, ::testing::Each(std::string("Error: hd_get_area failed!")));
  EXPECT_THAT(r.Lines("executing: "), ElementsAre("executing: deskrun 1080 kde", "executing: chvt 7"));
}

// A 16-byte area 1 at a page offset: 0xa40 puts the fields beyond the
// one-page mapping, 0 puts them beside the area.
class SmallArea : public Display, public ::testing::WithParamInterface<const char *> {};

TEST_P(SmallArea, IsRefusedAtEveryOperationAndTheSessionGoesOn)
{
  SimCtl(std::string("move 1 ") + GetParam());
  SimCtl("resize 1 16");
  std::string before = ReadFile(simDir + "/area1");
  SetupConf("vurazivaru.mode = 0\nkalvero.HDresolution = 0\n");
  cHostResult r = Run("main\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> errors = SplitLines(r.err);
  EXPECT_EQ(errors.size(), 10u) << r.err;
  EXPECT_THAT(errors, ::testing::Each(std::string("Error: hd_get_area failed!")));
  EXPECT_THAT(r.Lines("executing: "),
              ElementsAre("executing: deskrun 1080 firefox 'http://localhost/'", "executing: chvt 7"));
  EXPECT_TRUE(r.Lines("SetAlpha").empty());
  EXPECT_EQ(ReadFile(simDir + "/area1"), before) << "nothing written into the window";
}

INSTANTIATE_TEST_SUITE_P(PageOffset, SmallArea, ::testing::Values("0x07e00a40", "0x07e00000"),
                         [](const auto &info) { return info.index == 0 ? std::string("Ofa40") : std::string("Of0"); });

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
