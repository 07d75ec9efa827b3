// SPDX-License-Identifier: GPL-2.0-or-later
// Parsing of the stored settings.
#include <climits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/settings.h"

namespace {

// Checks the settings record, its parser and the SettingRows table that describes its fields. The
// fixture's tests hand Parse a key and a text and read the fields back, while the SettingRows
// tests check the table itself: that its rows cover the record's bytes, that PageOrder yields a
// usable setup page, and that ModeBit tells the modes apart. GoogleTest builds a new fixture for
// each test, so parsed values do not carry over from one test to the next.
class Settings : public ::testing::Test {
protected:
  cVurazivaruSetup s;
};

TEST_F(Settings, Defaults)
{
  EXPECT_STREQ(s.startURL, DefaultStartURL);
  EXPECT_STREQ(s.FFstartURL, DefaultStartURL);
  EXPECT_EQ(s.fontSize, 14);
  EXPECT_EQ(s.optimize, 1);
  EXPECT_EQ(s.scalepics, 75);
  EXPECT_EQ(s.menuFontSize, 14);
  EXPECT_EQ(s.transparency, 240);
  EXPECT_EQ(s.margin_x, 30);
  EXPECT_EQ(s.margin_y, 30);
  EXPECT_EQ(s.X11alpha, 225);
  EXPECT_EQ(s.mode, 0);
  EXPECT_EQ(s.center_full, 0);
}

TEST_F(Settings, IntegerTexts)
{
  // Leading white space and one sign are accepted, and reading stops at the first character that
  // is no decimal digit: "\t\n42x" gives 42, and "0x10" gives 0 because the x ends it. Numbers
  // outside the int range stick to the nearer end.
  const struct {
    const char *text;
    int value;
  } cases[] = {
    { "2", 2 },
    { "  -17", -17 },
    { "+5", 5 },
    { "\t\n42x", 42 },
    { "abc", 0 },
    { "", 0 },
    { "- 3", 0 },
    { "2147483647", INT_MAX },
    { "2147483648", INT_MAX },
    { "99999999999999999999999", INT_MAX },
    { "-2147483648", INT_MIN },
    { "-2147483649", INT_MIN },
    { "-99999999999999999999", INT_MIN },
    { "007", 7 },
    { "0x10", 0 },
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ParseSettingInt(c.text), c.value) << '"' << c.text << '"';
    // The result tells that the key is known, not that the text is a number: "abc" returns true
    // and stores 0. The record is not reset between cases, so that 0 must replace the 42 of the
    // case before.
    ASSERT_TRUE(s.Parse("fontSize", c.text));
    EXPECT_EQ(s.fontSize, c.value) << '"' << c.text << '"';
  }
}

TEST_F(Settings, EveryKeyInAnyLetterCase)
{
  // Paired with keys by index, so both lists must keep the same order.
  int cVurazivaruSetup::*fields[] = {
    &cVurazivaruSetup::fontSize,     &cVurazivaruSetup::optimize,     &cVurazivaruSetup::scalepics,
    &cVurazivaruSetup::menuFontSize, &cVurazivaruSetup::transparency, &cVurazivaruSetup::margin_x,
    &cVurazivaruSetup::margin_y,     &cVurazivaruSetup::X11alpha,     &cVurazivaruSetup::mode,
    &cVurazivaruSetup::center_full,
  };
  const char *keys[] = { "FONTSIZE", "optimize", "ScalePics", "menufontsize", "Transparency",
                         "MARGIN_X", "margin_Y", "x11ALPHA",  "MODE",         "Center_Full" };
  for (int i = 0; i < 10; i++) {
    ASSERT_TRUE(s.Parse(keys[i], std::to_string(100 + i).c_str())) << keys[i];
    // After key i, the fields up to i hold their new numbers and the later ones still their
    // defaults. With i = 2, scalepics is 102 and menuFontSize still 14, so a key that writes a
    // wrong field shows up.
    for (int j = 0; j < 10; j++)
      EXPECT_EQ(s.*fields[j], j <= i ? 100 + j : cVurazivaruSetup().*fields[j]) << keys[i];
  }
  EXPECT_TRUE(s.Parse("STARTURL", "http://a/"));
  EXPECT_TRUE(s.Parse("ffstarturl", "http://b/"));
  EXPECT_STREQ(s.startURL, "http://a/");
  EXPECT_STREQ(s.FFstartURL, "http://b/");
}

TEST_F(Settings, UnknownNamesChangeNothing)
{
  // Near misses of real keys: a prefix, an added character, a trailing blank. The whole name has
  // to match.
  for (const char *name : { "", "mode2", "start", "startURLs", "HDresolution", "mode " }) {
    cVurazivaruSetup before = s;
    EXPECT_FALSE(s.Parse(name, "3")) << name;
    EXPECT_EQ(memcmp(&before, &s, sizeof(s)), 0) << name;
  }
}

TEST_F(Settings, StartPagesAreCutAfter255Characters)
{
  // The marks on both sides of the cut catch an error of one: the b at index 254 is the last
  // character kept, the c at index 255 the first one dropped.
  std::string longText(300, 'a');
  longText[254] = 'b';
  longText[255] = 'c';
  ASSERT_TRUE(s.Parse("startURL", longText.c_str()));
  EXPECT_EQ(std::string(s.startURL), longText.substr(0, 255));
  ASSERT_TRUE(s.Parse("FFstartURL", std::string(255, 'z').c_str()));
  EXPECT_EQ(std::string(s.FFstartURL), std::string(255, 'z'));
  // Control bytes, bytes above 127, quotes and shell characters are stored as they come.
  const char bytes[] = "\x01\x7f\x80\xff'\";|&$` \t";
  ASSERT_TRUE(s.Parse("startURL", bytes));
  EXPECT_STREQ(s.startURL, bytes);
  ASSERT_TRUE(s.Parse("startURL", ""));
  EXPECT_STREQ(s.startURL, "");
}

// Every byte of the record is the field of exactly one row: a field added
// without a row, or two rows of one field, fail here.
TEST(SettingRows, EveryFieldHasOneRow)
{
  cVurazivaruSetup record;
  const char *base = reinterpret_cast<const char *>(&record);
  // For each byte of the record, the row whose field covers it, or -1 while none does.
  std::vector<int> owner(sizeof(record), -1);
  for (int i = 0; i < eSettingCount; i++) {
    const tSetting &k = SettingRows[i];
    SCOPED_TRACE(k.key);
    ASSERT_NE(k.text == nullptr, k.number == nullptr) << "a row has one field";
    const char *field =
      k.text ? reinterpret_cast<const char *>(&(record.*k.text)) : reinterpret_cast<const char *>(&(record.*k.number));
    size_t size = k.text ? sizeof(record.*k.text) : sizeof(record.*k.number);
    for (size_t b = size_t(field - base); b < size_t(field - base) + size; b++) {
      // The message is built only when the check fails; owner[b] is then a row's index, so -1
      // never indexes the table.
      EXPECT_EQ(owner[b], -1) << "byte " << b << " is also the field of " << SettingRows[owner[b]].key;
      owner[b] = i;
    }
  }
  // Padding between fields would fail here too, as no row covers it.
  for (size_t b = 0; b < sizeof(record); b++)
    EXPECT_NE(owner[b], -1) << "byte " << b << " of the record is the field of no row";
}

// The page shows every setting once, each with an item that fits its
// field, and the Mode item comes first, in every mode, so that the mode it
// leaves decides the rest of the layout.
TEST(SettingRows, EverySettingOnceOnThePageWithAnItemOfItsKind)
{
  int rows[eSettingCount];
  PageOrder(rows);
  std::set<int> seen;
  for (int p = 0; p < eSettingCount; p++) {
    int i = rows[p];
    // These two stop the test at once, because i indexes SettingRows below. Together with the
    // check for repeats they prove that rows holds each index exactly once.
    ASSERT_GE(i, 0);
    ASSERT_LT(i, eSettingCount);
    EXPECT_TRUE(seen.insert(i).second) << "a second place for " << SettingRows[i].key;
    const tSetting &k = SettingRows[i];
    if (p > 0) {
      EXPECT_LT(SettingRows[rows[p - 1]].pageOrder, k.pageOrder) << "two items at one place";
    }
    SCOPED_TRACE(k.key);
    EXPECT_NE(k.label, nullptr);
    EXPECT_EQ(k.text != nullptr, k.kind == eItemText);
    EXPECT_EQ(k.chars != nullptr, k.kind == eItemText);
    if (k.kind == eItemNumber || k.kind == eItemPercentage) {
      EXPECT_LT(k.min, k.max);
    }
    EXPECT_EQ(k.step > 0, k.kind == eItemPercentage);
    bool isMode = k.number == &cVurazivaruSetup::mode;
    EXPECT_EQ(isMode, p == 0);
    if (k.kind == eItemList) {
      // The mode list has no texts of its own: the setup page takes them from the modes' names
      // when entries is null.
      EXPECT_EQ(k.entries == nullptr, isMode);
    }
    if (isMode) {
      // Every bit is set, including the one shared by unknown mode values. Otherwise a stored mode
      // outside the known range would lay out a page without the item that can change it.
      EXPECT_EQ(k.modes, ~0u);
    }
    // A browser option takes a number.
    if (k.option) {
      EXPECT_NE(k.number, nullptr);
    }
  }
}

TEST(SettingRows, EachModeValueHasABitOfItsOwnAndOtherValuesShareOne)
{
  // A known mode m has bit 1 << m. Negative and too large values cannot be used as a shift count,
  // so they all get the first bit after the known modes.
  const struct {
    int mode;
    tModeSet bit;
  } cases[] = {
    { eModeWebBrowser, 1u },          { eModeDesktop, 2u },
    { eModeTextBrowser, 4u },         { eModeEmulator, 8u },
    { eModeCount, 1u << eModeCount }, { -1, 1u << eModeCount },
    { INT_MAX, 1u << eModeCount },    { INT_MIN, 1u << eModeCount },
  };
  for (const auto &c : cases)
    EXPECT_EQ(ModeBit(c.mode), c.bit) << c.mode;
}

} // namespace
