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
  // A writable array, so that the caller's text can be changed after it was handed over.
  char name[] = "PROXY_IP";
  v.SetName(name);
  v.SetValue("10.0.0.1");
  // If the pair had kept the pointer, GetName() would now give "XROXY_IP".
  name[0] = 'X';
  EXPECT_STREQ(v.GetName(), "PROXY_IP");
  EXPECT_STREQ(v.GetValue(), "10.0.0.1");
  // Null takes the value away again; it is not turned into an empty text.
  v.SetValue(nullptr);
  EXPECT_EQ(v.GetValue(), nullptr);
}

TEST(Variable, OwnTextsMayBeGivenBack)
{
  Variable v;
  v.SetName("name");
  v.SetValue("value");
  // The argument points into the text that the call replaces, so the setter must not release the
  // old text before it has copied the new one.
  v.SetName(v.GetName());
  v.SetValue(v.GetValue());
  EXPECT_STREQ(v.GetName(), "name");
  EXPECT_STREQ(v.GetValue(), "value");
  // Skips two characters of "value", which leaves "lue" as the new name.
  v.SetName(v.GetValue() + 2); // a part of the pair's other text
  EXPECT_STREQ(v.GetName(), "lue");
}

TEST(Variable, MovingHandsTheTextsOn)
{
  Variable from;
  from.SetName("n");
  from.SetValue("v");
  // Kept as an address, so that the check after the move can tell a handed-over text from a copy
  // with the same content.
  const char *name = from.GetName();
  Variable to(std::move(from));
  EXPECT_EQ(to.GetName(), name);
  // The source is read after the move on purpose: it must be left with null for both texts, or two
  // pairs would own the same storage.
  EXPECT_EQ(from.GetName(), nullptr);
  EXPECT_EQ(from.GetValue(), nullptr);
  Variable other;
  // Gives the target a text of its own, so the assignment has something to replace.
  other.SetName("old");
  other = std::move(to);
  EXPECT_STREQ(other.GetName(), "n");
  EXPECT_STREQ(other.GetValue(), "v");
}

struct tPrintCase {
  const char *id;
  const char *name;
  // May be null, as may the name; Print() shows that as NULL, while an empty text leaves nothing
  // after the equals sign.
  const char *value;
  std::string expected;
};

// Names the case in test output.
[[maybe_unused]] void PrintTo(const tPrintCase &Case, std::ostream *Out)
{
  *Out << Case.id;
}

// The row with percent signs would come out differently if a text were ever used as a printf
// format instead of as an argument.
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
  const tPrintCase &row = GetParam();
  Variable v;
  v.SetName(row.name);
  v.SetValue(row.value);
  EXPECT_EQ(CaptureOut([&] { v.Print(); }), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, cVariablePrintTest, testing::ValuesIn(PrintCases),
                         [](const testing::TestParamInfo<tPrintCase> &Info) { return std::string(Info.param.id); });

TEST(SysconfigPrint, PrintsEveryEntryInOrder)
{
  Sysconfig config;
  EXPECT_EQ(CaptureOut([&] { config.Print(); }), "");
  config.addVariable("B", "2");
  config.addVariable("A", "%1");
  // Changes the existing B in place: it keeps its position before A and stays in the table without
  // a value.
  config.SetVariable("B", nullptr);
  // addVariable() does not look for an equal name, so the table now holds two entries called B.
  config.addVariable("B", "3");
  EXPECT_EQ(CaptureOut([&] { config.Print(); }), "Name=B Value=NULL\nName=A Value=%1\nName=B Value=3\n");
  // The lookup stops at the first B and gives its null, not the 3 of the later entry.
  EXPECT_EQ(Sysconfig::GetVariable("B"), nullptr); // the first B has no value
}

} // namespace
