// SPDX-License-Identifier: GPL-2.0-or-later
//
// One name/value pair and the diagnostic lines of pairs and tables.

#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "sysconfig/sysconfig.h"
#include "sysconfig/tests/testutil.h"
#include "sysconfig/variable.h"

using namespace vztest;

namespace {

TEST(Variable, StartsEmptyAndKeepsCopies)
{
  Variable v;
  EXPECT_EQ(v.GetName(), nullptr);
  EXPECT_EQ(v.GetValue(), nullptr);
  char Name[] = "PROXY_IP";
  v.SetName(Name);
  v.SetValue("10.0.0.1");
  Name[0] = 'X';
  EXPECT_STREQ(v.GetName(), "PROXY_IP");
  EXPECT_STREQ(v.GetValue(), "10.0.0.1");
  v.SetValue(nullptr);
  EXPECT_EQ(v.GetValue(), nullptr);
}

TEST(Variable, OwnTextsMayBeGivenBack)
{
  Variable v;
  v.SetName("name");
  v.SetValue("value");
  v.SetName(v.GetName());
  v.SetValue(v.GetValue());
  EXPECT_STREQ(v.GetName(), "name");
  EXPECT_STREQ(v.GetValue(), "value");
  v.SetName(v.GetValue() + 2); // a part of the pair's other text
  EXPECT_STREQ(v.GetName(), "lue");
}

TEST(Variable, MovingHandsTheTextsOn)
{
  Variable From;
  From.SetName("n");
  From.SetValue("v");
  const char *Name = From.GetName();
  Variable To(std::move(From));
  EXPECT_EQ(To.GetName(), Name);
  EXPECT_EQ(From.GetName(), nullptr);
  EXPECT_EQ(From.GetValue(), nullptr);
  Variable Other;
  Other.SetName("old");
  Other = std::move(To);
  EXPECT_STREQ(Other.GetName(), "n");
  EXPECT_STREQ(Other.GetValue(), "v");
}

struct tPrintCase {
  const char *Id;
  const char *Name;
  const char *Value;
  std::string Expected;
};

// Names the case in test output.
[[maybe_unused]] void PrintTo(const tPrintCase &Case, std::ostream *Out)
{
  *Out << Case.Id;
}

const tPrintCase PrintCases[] = {
  { "Both", "USE_PROXY", "yes", "Name=USE_PROXY Value=yes\n" },
  { "NoValue", "A", nullptr, "Name=A Value=NULL\n" },
  { "NoName", nullptr, "v", "Name=NULL Value=v\n" },
  { "Neither", nullptr, nullptr, "Name=NULL Value=NULL\n" },
  { "Empty", "", "", "Name= Value=\n" },
  { "PercentSigns", "%s%n", "100%d", "Name=%s%n Value=100%d\n" },
};

class cVariablePrintTest : public testing::TestWithParam<tPrintCase> {};

TEST_P(cVariablePrintTest, PrintsOneLine)
{
  const tPrintCase &Case = GetParam();
  Variable v;
  v.SetName(Case.Name);
  v.SetValue(Case.Value);
  EXPECT_EQ(CaptureOut([&] { v.Print(); }), Case.Expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, cVariablePrintTest, testing::ValuesIn(PrintCases),
                         [](const testing::TestParamInfo<tPrintCase> &Info) { return std::string(Info.param.Id); });

TEST(SysconfigPrint, PrintsEveryEntryInOrder)
{
  Sysconfig Config;
  EXPECT_EQ(CaptureOut([&] { Config.Print(); }), "");
  Config.addVariable("B", "2");
  Config.addVariable("A", "%1");
  Config.SetVariable("B", nullptr);
  Config.addVariable("B", "3");
  EXPECT_EQ(CaptureOut([&] { Config.Print(); }), "Name=B Value=NULL\nName=A Value=%1\nName=B Value=3\n");
  EXPECT_EQ(Sysconfig::GetVariable("B"), nullptr); // the first B has no value
}

} // namespace
