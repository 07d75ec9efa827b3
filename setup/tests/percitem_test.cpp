// SPDX-License-Identifier: GPL-2.0-or-later
// The percentage item on its own, with the host layer's base items.
#include <climits>
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "setup/percitem.h"
#include "testsupport/testsupport.h"

namespace {

// An alpha item as the setup page builds it, on a value of the test's own.
class PercItem : public ::testing::Test {
protected:
  // Declared before item, so that it outlives the item holding its address.
  int value = 225;
  std::unique_ptr<cMenuEditIntPercItem> item;
  std::string printed; // what the last Make or Press wrote to standard output
  void Make(int Value, int Min = 25, int Max = 255, int Step = 5, const char *MinString = nullptr,
            const char *MaxString = nullptr)
  {
    // The old item still points at value, so it goes before value changes.
    item.reset();
    value = Value;
    // The constructor already builds the text and may print its trace, so it runs inside the
    // capture.
    printed = CaptureOut([&] {
      item = std::make_unique<cMenuEditIntPercItem>("transparency", &value, Min, Max, MinString, MaxString, Step);
    });
  }
  eOSState Press(eKeys Key)
  {
    eOSState state = osUnknown;
    printed = CaptureOut([&] { state = item->ProcessKey(Key); });
    return state;
  }
  std::string Shown() const { return item->Value(); }
};

TEST_F(PercItem, ShownTextsForTheAlphaRange)
{
  // The shown number is 100 - value * 100 / 255, the division dropping its fraction: for 225,
  // 22500 / 255 gives 88, so 12%. The minimum of 25 reads 91% and not 100%, as the divisor is the
  // maximum and not the width of the range.
  const struct {
    int value;
    const char *shown;
  } cases[] = {
    { 255, "0%" }, { 250, "2%" }, { 225, "12%" }, { 128, "50%" }, { 100, "61%" }, { 25, "91%" },
  };
  for (const auto &c : cases) {
    Make(c.value);
    EXPECT_EQ(Shown(), c.shown) << c.value;
    EXPECT_STREQ(item->Text(), (std::string("transparency:\t") + c.shown).c_str());
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(PercItem, ConstructionPullsTheSettingIntoRange)
{
  // The constructor corrects the caller's variable itself before it builds the first text.
  Make(300);
  EXPECT_EQ(value, 255);
  EXPECT_EQ(Shown(), "0%");
  Make(10);
  EXPECT_EQ(value, 25);
  EXPECT_EQ(Shown(), "91%");
  Make(INT_MIN);
  EXPECT_EQ(value, 25);
}

// One key press on an item with Make's default range of 25 to 255 and step 5.
struct tBoundCase {
  const char *name;
  int start;
  eKeys key;
  int value;         // after the key
  const char *shown; // after the key
};

// gtest prints a case by its name.
[[maybe_unused]] void PrintTo(const tBoundCase &Case, std::ostream *Out)
{
  *Out << Case.name;
}

class PercItemBounds : public PercItem, public ::testing::WithParamInterface<tBoundCase> {};

// A step past a bound is never shortened to end on it. Right at 25 aims at 20: a single press
// turns that into 255, while a repeated key drops the step. For the same reason a repeated Left at
// 252, aiming at 257, leaves 252.
TEST_P(PercItemBounds, SinglePressWrapsHeldKeyStops)
{
  const tBoundCase &c = GetParam();
  Make(c.start);
  EXPECT_EQ(Press(c.key), osContinue);
  EXPECT_EQ(value, c.value);
  EXPECT_EQ(Shown(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
  Keys, PercItemBounds,
  ::testing::Values(tBoundCase{ "RightAtMinWraps", 25, kRight, 255, "0%" },
                    tBoundCase{ "RepeatedRightAtMinStays", 25, eKeys(kRight | k_Repeat), 25, "91%" },
                    tBoundCase{ "LeftAtMaxWraps", 255, kLeft, 25, "91%" },
                    tBoundCase{ "RepeatedLeftAtMaxStays", 255, eKeys(kLeft | k_Repeat), 255, "0%" },
                    tBoundCase{ "RightLowersTheValueRaisesThePercentage", 225, kRight, 220, "14%" },
                    tBoundCase{ "LeftRaisesTheValueLowersThePercentage", 225, kLeft, 230, "10%" },
                    tBoundCase{ "RepeatedRightDownToMin", 30, eKeys(kRight | k_Repeat), 25, "91%" },
                    tBoundCase{ "RepeatedLeftShortOfMaxStays", 252, eKeys(kLeft | k_Repeat), 252, "2%" }),
  [](const auto &test) { return std::string(test.param.name); });

TEST_F(PercItem, AValueOffTheStepGridStaysOffIt)
{
  Make(227);
  std::vector<int> up;
  for (int i = 0; i < 6; i++) {
    Press(kLeft);
    up.push_back(value);
  }
  // The sixth press aims at 257 and wraps to 25, so the maximum of 255 is skipped on the way up.
  EXPECT_EQ(up, (std::vector<int>{ 232, 237, 242, 247, 252, 25 }));
  Make(227);
  std::vector<int> down;
  for (int i = 0; i < 41; i++) {
    Press(kRight);
    down.push_back(value);
  }
  EXPECT_EQ(down.front(), 222);
  // Forty presses lower 227 by 200 to 27; the next one aims at 22 and wraps to 255.
  EXPECT_EQ(down[39], 27);
  EXPECT_EQ(down[40], 255);
}

TEST_F(PercItem, NoWrapWhenTheOtherBoundIsTheEndOfTheIntRange)
{
  // A single Right below min wraps only when max is not the largest int.
  Make(2, 0, INT_MAX, 5);
  // The step aims at -3, below min. Without a wrap it is out of range and dropped, yet the key
  // still counts as handled.
  EXPECT_EQ(Press(kRight), osContinue);
  EXPECT_EQ(value, 2);
  Make(2, 0, INT_MAX - 1, 5);
  Press(kRight);
  EXPECT_EQ(value, INT_MAX - 1);
  // A single Left above max wraps only when min is not the smallest int.
  Make(98, INT_MIN, 100, 5);
  EXPECT_EQ(Press(kLeft), osContinue);
  EXPECT_EQ(value, 98);
  Make(98, INT_MIN + 1, 100, 5);
  Press(kLeft);
  EXPECT_EQ(value, INT_MIN + 1);
}

TEST_F(PercItem, TheFarEndsOfTheIntRangeDoNotOverflow)
{
  // value * 100 does not fit 32 bits here; the shown text is still right.
  Make(INT_MAX, 0, INT_MAX, 5);
  EXPECT_EQ(Shown(), "0%");
  Make(INT_MAX / 2, 0, INT_MAX, 5);
  // INT_MAX / 2 is rounded down, so its share is just under 50 percent and is cut to 49, which
  // leaves 51.
  EXPECT_EQ(Shown(), "51%");
  Make(INT_MIN, INT_MIN, -1, 5);
  // With a divisor of -1 the result needs more than 32 bits, which takes FormatPercent through its
  // two-part branch: -214 followed by the nine digits 748364700.
  EXPECT_EQ(Shown(), "-214748364700%");
  // A step past the end of the int range wraps without overflowing.
  Make(INT_MIN + 2, INT_MIN, 100, 5);
  Press(kRight);
  EXPECT_EQ(value, 100);
  Make(INT_MAX - 2, -100, INT_MAX, 5);
  Press(kLeft);
  EXPECT_EQ(value, -100);
}

TEST_F(PercItem, NoKeyChangesNothing)
{
  Make(225);
  // The item is not told of this change, so its text stays that of 225 until something rebuilds
  // it.
  value = 400; // changed from outside
  EXPECT_EQ(Press(kNone), osContinue);
  EXPECT_EQ(Press(eKeys(kNone | k_Repeat)), osContinue);
  EXPECT_EQ(value, 400);
  EXPECT_EQ(Shown(), "12%");
  EXPECT_EQ(printed, "");
}

TEST_F(PercItem, OtherKeysAreLeftToTheMenuAndBringTheValueBack)
{
  // Keys the item does not use still check the bounds, and osUnknown lets the menu act on them.
  // The text is rebuilt only if the value had to be corrected.
  for (eKeys key : { kBack, k5, kOk, kUp, kRed }) {
    Make(225);
    EXPECT_EQ(Press(key), osUnknown) << key;
    EXPECT_EQ(value, 225);
    EXPECT_EQ(printed, "") << "the text was rebuilt for key " << key;

    value = 400;
    EXPECT_EQ(Press(key), osUnknown);
    EXPECT_EQ(value, 255);
    EXPECT_EQ(Shown(), "0%");

    value = -7;
    Press(key);
    EXPECT_EQ(value, 25);
    EXPECT_EQ(Shown(), "91%");
    EXPECT_EQ(printed, "val: 25\n");
  }
}

TEST_F(PercItem, ValLineOnlyWhenANumberIsShown)
{
  Make(225);
  EXPECT_EQ(printed, "val: 225\n");
  Press(kRight);
  EXPECT_EQ(printed, "val: 220\n");
  Press(eKeys(kRight | k_Repeat));
  EXPECT_EQ(printed, "val: 215\n");
  Make(25, 25, 255, 5, "off", "full");
  // A bound's own text is chosen before the percentage is worked out, so no trace is printed.
  EXPECT_EQ(Shown(), "off");
  EXPECT_EQ(printed, "");
  Make(255, 25, 255, 5, "off", "full");
  EXPECT_EQ(Shown(), "full");
  EXPECT_EQ(printed, "");
  Press(kRight);
  EXPECT_EQ(printed, "val: 250\n");
}

TEST_F(PercItem, BoundTextsAreShownVerbatimOnlyAtTheirBound)
{
  // The literal is split because b and e are hex digits and would otherwise be read as part of the
  // \xfc escape.
  Make(25, 25, 255, 5,
       "Min ist \xfc"
       "ber",
       nullptr);
  EXPECT_EQ(Shown(), "Min ist \xfc"
                     "ber");
  Press(kLeft);
  // One step up from the minimum gives 30, and 3000 / 255 is cut to 11, so the percentage is back.
  EXPECT_EQ(Shown(), "89%");
  Make(25);
  EXPECT_EQ(Shown(), "91%");
  Make(255, 25, 255, 5, nullptr, "max");
  EXPECT_EQ(Shown(), "max");
}

TEST_F(PercItem, ZeroMaxShowsAQuestionMark)
{
  Make(0, 0, 0, 1);
  EXPECT_EQ(Shown(), "?");
  EXPECT_EQ(printed, "");
  // Right aims at -1 and wraps to max, which is the same 0, so nothing is set.
  EXPECT_EQ(Press(kRight), osContinue);
  EXPECT_EQ(value, 0);
  Make(-3, -10, 0, 1);
  EXPECT_EQ(Shown(), "?");
  Press(kRight);
  // The value still steps within its range although the text cannot show it.
  EXPECT_EQ(value, -4);
  EXPECT_EQ(Shown(), "?");
  EXPECT_EQ(printed, "");
}

} // namespace
