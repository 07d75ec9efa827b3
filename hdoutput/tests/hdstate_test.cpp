// SPDX-License-Identifier: GPL-2.0-or-later
// The HD output state operations against the simulated driver: what they
// print, what they leave in the area as the other side reads it, and the
// saved auto-format state. The caches are process-wide, so every case runs
// in a child of a test process that never touches them.
#include "hdoutput/hdstate.h"
#include "sim/tests/testkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <ostream>

namespace {

// Text without its "HOST: Mapped ID" line (printed when the area is mapped).
std::string WithoutMapped(const std::string &Text, int *Count = nullptr)
{
  std::string rest;
  size_t pos = 0;
  int n = 0;
  while (pos < Text.size()) {
    size_t end = Text.find('\n', pos);
    end = end == std::string::npos ? Text.size() : end + 1;
    std::string line = Text.substr(pos, end - pos);
    if (line.compare(0, 16, "HOST: Mapped ID ") == 0)
      n++;
    else
      rest += line;
    pos = end;
  }
  if (Count)
    *Count = n;
  return rest;
}

// One of the HD state operations, called without arguments.
struct tOperation {
  const char *name;
  int (*call)();
  int failure; // its result when the area cannot be reached
};

int SetAlpha128()
{
  return setalpha(128);
}

int Plan()
{
  tHdSwitch plan;
  return PlanSwitch(plan) ? 0 : 1;
}

const tOperation Operations[] = {
  { "setalpha", SetAlpha128, -1 }, { "setcenter", setcenter, -1 },
  { "setfull", setfull, -1 },      { "switchToHDifAutoFormat", switchToHDifAutoFormat, 1 },
  { "switchBack", switchBack, 1 }, { "PlanSwitch", Plan, 1 },
};

class HdStateTest : public testing::Test {
protected:
  cSimDir dir;
  // Every operation, twice, gives its failure code and only Line on standard
  // error, and leaves the area as it was. Mapped: the number of "HOST:
  // Mapped ID" lines each call prints on standard output, which has nothing
  // else.
  void ExpectAllFail(const std::string &Line, int Mapped = 0)
  {
    std::vector<unsigned char> window = dir.Window();
    for (const tOperation &op : Operations) {
      for (int i = 0; i < 2; i++) {
        int result;
        tCaptured c = Capture(op.call, result);
        EXPECT_EQ(result, op.failure) << op.name;
        EXPECT_EQ(c.err, Line + "\n") << op.name;
        int mapped = 0;
        EXPECT_EQ(WithoutMapped(c.out, &mapped), "") << op.name;
        EXPECT_EQ(mapped, Mapped) << op.name;
      }
    }
    EXPECT_EQ(dir.Window(), window);
    EXPECT_EQ(oldAutoformat, -1);
    EXPECT_EQ(oldWidth, -1);
    EXPECT_EQ(oldHeight, -1);
  }
};

TEST_F(HdStateTest, WithoutTheDeviceEveryOperationFails)
{
  InChild([this] {
    unsetenv("PIXMEMSIM_DIR");
    ExpectAllFail("Error: pixmem driver not loaded!");
  });
}

TEST_F(HdStateTest, WhenTheDriverRefusesTheOpenEveryOperationFails)
{
  ASSERT_TRUE(dir.Sim().SetFailure("open"));
  InChild([this] {
    ExpectAllFail("Error: pixmem driver not loaded!");
    EXPECT_EQ(dir.Requests().size(), 2 * std::size(Operations)) << "every call tries the open";
  });
}

TEST_F(HdStateTest, WhenAreaOneCannotBeHadEveryOperationFailsAndTriesAgain)
{
  ASSERT_TRUE(dir.Sim().SetFailure("info"));
  InChild([this] {
    ExpectAllFail("Error: hd_get_area failed!");
    ASSERT_TRUE(dir.Sim().SetFailure("mmap"));
    int result;
    tCaptured c = Capture(setfull, result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(c.err, "Error: hd_get_area failed!\n");
    ASSERT_TRUE(dir.Sim().SetFailure("none"));
    c = Capture(setfull, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(c.err, "");
    EXPECT_EQ(dir.Field("placement2"), 0);
    std::vector<std::string> requests = dir.Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "open /dev/pixmem flags=0x2"), 1);
  });
}

// An area 1 too small for the fields: placed so that the fields would lie
// beyond the mapping (a fault), or beside the area in the same page.
struct tSmallArea {
  uint32_t phys;
  int32_t size;
};

const tSmallArea SmallAreas[] = {
  { 0x07e00a40, 16 },             // the fields beyond the one-page window
  { 0x07e00000, 16 },             // page offset 0: the fields beside the area
  { 0x07e00000, HsaMinSize - 1 }, // one byte short of the last field's end
};

TEST_F(HdStateTest, AnAreaTooSmallForTheFieldsIsRefusedAndNothingWritten)
{
  for (const tSmallArea &small : SmallAreas) {
    SCOPED_TRACE(testing::Message() << "phys 0x" << std::hex << small.phys << " size 0x" << small.size);
    ASSERT_EQ(dir.Sim().Move(1, small.phys), 0);
    ASSERT_EQ(dir.Sim().Resize(1, small.size), 0);
    InChild([this] {
      ExpectAllFail("Error: hd_get_area failed!", 1);
      // Each refused mapping was given back.
      std::vector<std::string> requests = dir.Requests();
      EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                              [](const std::string &r) { return r.compare(0, 5, "mmap ") == 0; }),
                2 * std::size(Operations));
      EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                              [](const std::string &r) { return r.compare(0, 7, "munmap ") == 0; }),
                2 * std::size(Operations));
      // Once the driver has the whole area, the next call takes it.
      ASSERT_EQ(dir.Sim().Resize(1, HsaMinSize), 0);
      int result;
      tCaptured c = Capture(setfull, result);
      EXPECT_EQ(result, 0);
      EXPECT_EQ(c.err, "");
      EXPECT_EQ(dir.Field("placement2"), 0);
    });
    ASSERT_EQ(dir.Sim().Init(), 0);
  }
}

TEST_F(HdStateTest, TheFirstOperationMapsTheAreaOnce)
{
  InChild([this] {
    int mapped = 0;
    for (const tOperation &op : Operations) {
      int result;
      tCaptured c = Capture(op.call, result);
      EXPECT_EQ(result, 0) << op.name;
      EXPECT_EQ(c.err, "") << op.name;
      int n;
      WithoutMapped(c.out, &n);
      EXPECT_EQ(n, op.call == Operations[0].call ? 1 : 0) << op.name;
      mapped += n;
    }
    EXPECT_EQ(mapped, 1);
    EXPECT_EQ(dir.Requests(), (std::vector<std::string>{ "open /dev/pixmem flags=0x2", "info 0xc0046401 id=1",
                                                         "select 0xc0046402 id=1", "mmap len=0x2000 off=0x0 id=1" }));
  });
}

class SetAlphaTest : public HdStateTest, public testing::WithParamInterface<int> {};

TEST_P(SetAlphaTest, WritesAnyValueAndRaisesTheOsdCounter)
{
  InChild([this] {
    int alpha = GetParam();
    std::vector<unsigned char> before = dir.Window();
    int result;
    tCaptured c = Capture([alpha] { return setalpha(alpha); }, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(WithoutMapped(c.out), "SetAlpha: " + std::to_string(alpha) + "\n");
    EXPECT_EQ(dir.Field("osd_alpha"), alpha);
    EXPECT_EQ(dir.Field("osd_counter"), 1);
    EXPECT_EQ(dir.Field("placement"), -1);
    EXPECT_EQ(dir.Field("placement2"), -1);
    EXPECT_EQ(setalpha(alpha), 0);
    EXPECT_EQ(dir.Field("osd_counter"), 2);
  });
}

INSTANTIATE_TEST_SUITE_P(Values, SetAlphaTest, testing::Values(0, 25, 255, 256, 100000, -1, INT_MIN));

TEST_F(HdStateTest, SetCenterWritesOnlyThePlacementWord)
{
  InChild([this] {
    dir.SetField("placement", 0);
    dir.SetField("placement2", 7);
    int result;
    tCaptured c = Capture(setcenter, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(WithoutMapped(c.out), "SetCenter \n");
    EXPECT_EQ(dir.Field("placement"), -1);
    EXPECT_EQ(dir.Field("placement2"), 7);
    EXPECT_EQ(dir.Field("osd_counter"), 1);
    EXPECT_EQ(dir.Field("osd_alpha"), 255);
  });
}

TEST_F(HdStateTest, SetFullThenSetCenter)
{
  InChild([this] {
    int result;
    tCaptured c = Capture(setfull, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(WithoutMapped(c.out), "");
    EXPECT_EQ(dir.Field("placement"), 0);
    EXPECT_EQ(dir.Field("placement2"), 0);
    EXPECT_EQ(dir.Field("osd_counter"), 1);
    EXPECT_EQ(setcenter(), 0);
    EXPECT_EQ(dir.Field("placement"), -1);
    EXPECT_EQ(dir.Field("placement2"), 0);
    EXPECT_EQ(dir.Field("osd_counter"), 2);
  });
}

TEST_F(HdStateTest, CountersWrapAt32Bits)
{
  InChild([this] {
    dir.SetField("osd_counter", -1);
    dir.SetField("format_counter", -1);
    dir.SetField("w", 1280);
    EXPECT_EQ(setalpha(1), 0);
    EXPECT_EQ(dir.Field("osd_counter"), 0);
    EXPECT_EQ(switchToHDifAutoFormat(), 0);
    EXPECT_EQ(dir.Field("format_counter"), 0);
  });
}

// The HD fields that a switch reads, and whether it switches.
struct tSwitchCase {
  const char *name;
  int32_t autoformat, w, h, c_w, c_h;
  bool switches;
};

void PrintTo(const tSwitchCase &C, std::ostream *Out)
{
  *Out << C.name;
}

class SwitchTest : public HdStateTest, public testing::WithParamInterface<tSwitchCase> {
protected:
  // Sets the fields that the switch reads as the case has them.
  void SetFields(const tSwitchCase &S)
  {
    dir.SetField("autoformat", S.autoformat);
    dir.SetField("w", S.w);
    dir.SetField("h", S.h);
    dir.SetField("c_w", S.c_w);
    dir.SetField("c_h", S.c_h);
  }
};

TEST_P(SwitchTest, SwitchesAndSwitchesBack)
{
  const tSwitchCase &s = GetParam();
  InChild([this, &s] {
    SetFields(s);
    dir.SetField("format_counter", 40);
    int result;
    tCaptured c = Capture(switchToHDifAutoFormat, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(c.err, "");
    std::string lines = "AutoFormat: " + std::to_string(s.autoformat) + "\n" + "w: " + std::to_string(s.w) +
                        "h: " + std::to_string(s.h) + "\n" + "c_w: " + std::to_string(s.c_w) +
                        "c_h: " + std::to_string(s.c_h) + "\n";
    if (s.switches)
      lines += "switching off autoformat\n";
    EXPECT_EQ(WithoutMapped(c.out), lines);
    EXPECT_EQ(oldWidth, s.c_w);
    EXPECT_EQ(oldHeight, s.c_h);
    EXPECT_EQ(oldAutoformat, s.switches ? s.autoformat : -1);
    EXPECT_EQ(dir.Field("autoformat"), s.switches ? 0 : s.autoformat);
    EXPECT_EQ(dir.Field("c_w"), s.switches ? s.w : s.c_w);
    EXPECT_EQ(dir.Field("c_h"), s.switches ? s.h : s.c_h);
    EXPECT_EQ(dir.Field("format_counter"), s.switches ? 41 : 40);
    EXPECT_EQ(dir.Field("w"), s.w);
    EXPECT_EQ(dir.Field("h"), s.h);

    bool restores = s.switches && s.autoformat >= 0 && s.c_w >= 0 && s.c_h >= 0;
    std::vector<unsigned char> before = dir.Window();
    c = Capture(switchBack, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(c.err, "");
    if (!restores) {
      EXPECT_EQ(c.out, "");
      EXPECT_EQ(dir.Window(), before);
      return;
    }
    EXPECT_EQ(c.out, "switching back to autoformat\n");
    EXPECT_EQ(dir.Field("autoformat"), s.autoformat);
    EXPECT_EQ(dir.Field("c_w"), s.c_w);
    EXPECT_EQ(dir.Field("c_h"), s.c_h);
    EXPECT_EQ(dir.Field("format_counter"), 42);
    EXPECT_EQ(oldAutoformat, -1);
    EXPECT_EQ(oldWidth, -1);
    EXPECT_EQ(oldHeight, -1);
    // Nothing saved any more.
    before = dir.Window();
    c = Capture(switchBack, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(c.out + c.err, "");
    EXPECT_EQ(dir.Window(), before);
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchTest,
                         testing::Values(tSwitchCase{ "FlagOff", 0, 1920, 1080, 720, 576, false },
                                         tSwitchCase{ "SameSize", 1, 1280, 720, 1280, 720, false },
                                         tSwitchCase{ "OnlyWidthDiffers", 1, 1920, 576, 720, 576, true },
                                         tSwitchCase{ "OnlyHeightDiffers", 1, 720, 1080, 720, 576, true },
                                         tSwitchCase{ "BothDiffer", 3, 1920, 1080, 720, 576, true },
                                         tSwitchCase{ "NegativeFlag", -1, 1920, 1080, 720, 576, true },
                                         tSwitchCase{ "NegativeWidth", 1, 1920, 1080, -720, 576, true },
                                         tSwitchCase{ "NegativeHeight", 1, 1920, 1080, 720, -2, true }),
                         [](const testing::TestParamInfo<tSwitchCase> &Info) { return std::string(Info.param.name); });

// A plan reads what the switch will save and write, and writes nothing; the
// switch then makes the planned switch, whatever the area shows by then.
TEST_P(SwitchTest, APlanTellsWhatTheSwitchWillDo)
{
  const tSwitchCase &s = GetParam();
  InChild([this, &s] {
    SetFields(s);
    std::vector<unsigned char> before = dir.Window();
    tHdSwitch plan = { 7, 7, 7, 7, 7 };
    bool reached = false;
    tCaptured c = Capture([&] { reached = PlanSwitch(plan); });
    EXPECT_TRUE(reached);
    EXPECT_EQ(WithoutMapped(c.out), "AutoFormat: " + std::to_string(s.autoformat) + "\nw: " + std::to_string(s.w) +
                                      "h: " + std::to_string(s.h) + "\nc_w: " + std::to_string(s.c_w) +
                                      "c_h: " + std::to_string(s.c_h) + "\n");
    EXPECT_EQ(dir.Window(), before);
    EXPECT_EQ(oldAutoformat, -1);
    bool restorable = s.switches && s.autoformat >= 0 && s.c_w >= 0 && s.c_h >= 0;
    std::vector<int32_t> expected = { s.autoformat, s.c_w, s.c_h, s.w, s.h };
    if (!restorable)
      expected = { -1, -1, -1, -1, -1 };
    EXPECT_EQ((std::vector<int32_t>{ plan.autoformat, plan.width, plan.height, plan.wroteWidth, plan.wroteHeight }),
              expected);
    // The area changes between the plan and the switch: the switch still
    // makes, and saves, what was planned.
    dir.SetField("c_w", 333);
    dir.SetField("autoformat", 5);
    int result;
    c = Capture(switchToHDifAutoFormat, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(c.out, s.switches ? "switching off autoformat\n" : "");
    EXPECT_EQ(oldAutoformat, s.switches ? s.autoformat : -1);
    EXPECT_EQ(oldWidth, s.c_w);
    EXPECT_EQ(oldHeight, s.c_h);
    EXPECT_EQ(dir.Field("c_w"), s.switches ? s.w : 333);
    // The plan is used once: the next switch reads the area again.
    c = Capture(switchToHDifAutoFormat, result);
    EXPECT_EQ(WithoutMapped(c.out).compare(0, 12, "AutoFormat: "), 0) << c.out;
  });
}

TEST_F(HdStateTest, TwoSwitchesInARowRestoreTheFlagWithTheSwitchedSize)
{
  InChild([this] {
    EXPECT_EQ(switchToHDifAutoFormat(), 0); // 1920x1080 over 720x576
    int result;
    tCaptured c = Capture(switchToHDifAutoFormat, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(c.out, "AutoFormat: 0\nw: 1920h: 1080\nc_w: 1920c_h: 1080\n");
    EXPECT_EQ(oldAutoformat, 1);
    EXPECT_EQ(oldWidth, 1920);
    EXPECT_EQ(oldHeight, 1080);
    EXPECT_EQ(dir.Field("format_counter"), 1);
    EXPECT_EQ(switchBack(), 0);
    EXPECT_EQ(dir.Field("autoformat"), 1);
    EXPECT_EQ(dir.Field("c_w"), 1920);
    EXPECT_EQ(dir.Field("c_h"), 1080);
    EXPECT_EQ(dir.Field("format_counter"), 2);
  });
}

TEST_F(HdStateTest, SwitchBackWithNothingSavedDoesNothing)
{
  InChild([this] {
    std::vector<unsigned char> before = dir.Window();
    int result;
    tCaptured c = Capture(switchBack, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(WithoutMapped(c.out) + c.err, "");
    EXPECT_EQ(dir.Window(), before);
    // With the flag off the switch saves only the size: still nothing to restore.
    dir.SetField("autoformat", 0);
    EXPECT_EQ(switchToHDifAutoFormat(), 0);
    EXPECT_EQ(oldWidth, 720);
    before = dir.Window();
    c = Capture(switchBack, result);
    EXPECT_EQ(c.out + c.err, "");
    EXPECT_EQ(dir.Window(), before);
  });
}

// What a switch saved and wrote, given back by a process of its own (the
// host started again): restored through switchBack only where the area
// still shows what the switch wrote.
TEST_F(HdStateTest, ASavedSwitchIsRestoredWhereTheAreaStillShowsIt)
{
  const tHdSwitch saved = { 1, 720, 576, 1920, 1080 };
  struct {
    const char *name;
    const char *field; // a field changed since the switch, null for none
    int32_t value;
    eRestore result;
  } cases[] = {
    { "as the switch left it", nullptr, 0, eRestored },   { "auto-format on again", "autoformat", 1, eRestoreChanged },
    { "another width", "c_w", 1280, eRestoreChanged },    { "another height", "c_h", 720, eRestoreChanged },
    { "given back already", "back", 0, eRestoreAlready },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    dir.SetField("autoformat", 0);
    dir.SetField("c_w", 1920);
    dir.SetField("c_h", 1080);
    dir.SetField("format_counter", 1);
    if (c.field && !strcmp(c.field, "back")) {
      dir.SetField("autoformat", 1);
      dir.SetField("c_w", 720);
      dir.SetField("c_h", 576);
    }
    else if (c.field)
      dir.SetField(c.field, c.value);
    std::vector<unsigned char> before = dir.Window();
    InChild([&] {
      eRestore result = eRestoreNoArea;
      tCaptured out = Capture([&] { result = RestoreSwitch(saved); });
      EXPECT_EQ(result, c.result);
      if (c.result == eRestored) {
        EXPECT_EQ(WithoutMapped(out.out), "switching back to autoformat\n");
        EXPECT_EQ(dir.Field("autoformat"), 1);
        EXPECT_EQ(dir.Field("c_w"), 720);
        EXPECT_EQ(dir.Field("c_h"), 576);
        EXPECT_EQ(dir.Field("format_counter"), 2);
        EXPECT_EQ(oldAutoformat, -1);
      }
      else {
        EXPECT_EQ(WithoutMapped(out.out), "");
        EXPECT_EQ(dir.Window(), before);
      }
    });
  }
  // Nothing saved: nothing to do, not even reaching the area.
  dir.SetField("autoformat", 0);
  std::vector<unsigned char> before = dir.Window();
  InChild([&] {
    tHdSwitch nothing = { -1, -1, -1, -1, -1 };
    EXPECT_EQ(RestoreSwitch(nothing), eRestored);
    EXPECT_EQ(dir.Window(), before);
  });
}

// The bytes that the operations leave in the area, as the other side reads
// them: the same on every host, whatever its byte order or word size.
TEST_F(HdStateTest, AreaBytesAreLittleEndianWordsAndNothingElseChanges)
{
  InChild([this] {
    dir.SetField("w", 1280);
    dir.SetField("h", 720);
    dir.SetField("format_counter", 0x11223344);
    dir.SetField("osd_counter", 0x7ffffffe);
    std::vector<unsigned char> before = dir.Window();
    EXPECT_EQ(switchToHDifAutoFormat(), 0);
    EXPECT_EQ(setalpha(0x01020304), 0);
    EXPECT_EQ(setfull(), 0);
    EXPECT_EQ(setcenter(), 0);
    EXPECT_EQ(dir.Hex(0x18, 8), "00050000 d0020000");
    EXPECT_EQ(dir.Hex(0x38, 20), "45332211 00000000 00000000 00050000 d0020000");
    EXPECT_EQ(dir.Hex(0x79c, 4), "01000080");
    EXPECT_EQ(dir.Hex(0x7ec, 16), "04030201 00000000 ffffffff 00000000");
    EXPECT_EQ(switchBack(), 0);
    EXPECT_EQ(dir.Hex(0x38, 20), "46332211 00000000 01000000 d0020000 40020000");

    // Every other byte of the window is as it was.
    std::vector<unsigned char> after = dir.Window();
    ASSERT_EQ(after.size(), before.size());
    tSimArea area;
    ASSERT_TRUE(dir.Sim().Find(1, area));
    const uint32_t written[] = { 0x38, 0x40, 0x44, 0x48, 0x79c, 0x7ec, 0x7f4, 0x7f8 };
    for (uint32_t offset : written) {
      for (uint32_t i = 0; i < 4; i++)
        after[SimWindowOffset(area) + offset + i] = before[SimWindowOffset(area) + offset + i];
    }
    EXPECT_EQ(after, before);
  });
}

} // namespace
