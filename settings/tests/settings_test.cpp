// SPDX-License-Identifier: GPL-2.0-or-later
// Parsing of the stored settings.
#include <climits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "settings/pageitems.h"
#include "settings/settings.h"

namespace {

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
    ASSERT_TRUE(s.Parse("fontSize", c.text));
    EXPECT_EQ(s.fontSize, c.value) << '"' << c.text << '"';
  }
}

TEST_F(Settings, EveryKeyInAnyLetterCase)
{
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
  for (const char *name : { "", "mode2", "start", "startURLs", "HDresolution", "mode " }) {
    cVurazivaruSetup before = s;
    EXPECT_FALSE(s.Parse(name, "3")) << name;
    EXPECT_EQ(memcmp(&before, &s, sizeof(s)), 0) << name;
  }
}

TEST_F(Settings, StartPagesAreCutAfter255Characters)
{
  std::string longText(300, 'a');
  longText[254] = 'b';
  longText[255] = 'c';
  ASSERT_TRUE(s.Parse("startURL", longText.c_str()));
  EXPECT_EQ(std::string(s.startURL), longText.substr(0, 255));
  ASSERT_TRUE(s.Parse("FFstartURL", std::string(255, 'z').c_str()));
  EXPECT_EQ(std::string(s.FFstartURL), std::string(255, 'z'));
  const char bytes[] = "\x01\x7f\x80\xff'\";|&$` \t";
  ASSERT_TRUE(s.Parse("startURL", bytes));
  EXPECT_STREQ(s.startURL, bytes);
  ASSERT_TRUE(s.Parse("startURL", ""));
  EXPECT_STREQ(s.startURL, "");
}

// The page's table edits every setting once, each with an item that fits
// its field, and the Mode item comes first, in every mode, so that the mode
// it leaves decides the rest of the layout.
TEST(PageItems, EverySettingOnceWithAnItemOfItsKind)
{
  std::set<int> seen;
  for (int i = 0; i < eSettingCount; i++) {
    const tPageItem &item = PageItems[i];
    SCOPED_TRACE(item.key);
    int k = SettingIndex(item.key);
    ASSERT_GE(k, 0) << "no such key";
    EXPECT_TRUE(seen.insert(k).second) << "a second item for the setting";
    EXPECT_EQ(SettingKeys[k].text != nullptr, item.kind == eItemText);
    EXPECT_EQ(item.chars != nullptr, item.kind == eItemText);
    if (item.kind == eItemNumber || item.kind == eItemPercentage) {
      EXPECT_LT(item.min, item.max);
    }
    EXPECT_EQ(item.step > 0, item.kind == eItemPercentage);
    bool isMode = SettingKeys[k].number == &cVurazivaruSetup::mode;
    EXPECT_EQ(isMode, i == 0);
    if (item.kind == eItemList) {
      EXPECT_EQ(item.entries == nullptr, isMode);
    }
    if (isMode) {
      EXPECT_EQ(item.modes, ~0u);
    }
  }
}

TEST(PageItems, EachModeValueHasABitOfItsOwnAndOtherValuesShareOne)
{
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
