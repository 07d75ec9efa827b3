// SPDX-License-Identifier: GPL-2.0-or-later
// The owned text the session's commands are put together with.
#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "session/text.h"

namespace {

TEST(CommandText, NullIsNoTextAndEmptyIsAText)
{
  cCommandText none;
  EXPECT_EQ(static_cast<const char *>(none), nullptr);
  cCommandText fromNull(nullptr);
  EXPECT_EQ(static_cast<const char *>(fromNull), nullptr);
  fromNull += nullptr;
  EXPECT_EQ(static_cast<const char *>(fromNull), nullptr);
  // Even an empty part makes Append allocate a buffer when there is none, so no text turns into an
  // empty text here.
  fromNull += "";
  EXPECT_STREQ(fromNull, "");
  cCommandText empty("");
  EXPECT_STREQ(empty, "");
}

TEST(CommandText, GrowsAcrossItsBufferSizes)
{
  // Lengths on both sides of the buffer's doublings, one character at a
  // time and in parts.
  cCommandText byChar("");
  // Both buffers start with 64 places, terminator included: byChar outgrows its own at the 64th
  // character, byPart, with two characters a step, at the 32nd step.
  cCommandText byPart("");
  std::string expected;
  for (int i = 0; i < 1000; i++) {
    char c = char('a' + i % 26);
    byChar += c;
    char part[] = { c, c, 0 };
    byPart += part;
    expected += c;
    ASSERT_EQ(std::string(byChar), expected) << i;
    ASSERT_EQ(strlen(byPart), 2 * expected.size()) << i;
  }
}

TEST(CommandText, AppendsItselfAndPartsOfItself)
{
  // With 31 characters the first append still fits the 64 places and the second moves the text to
  // a larger buffer; with 32 it is the other way round.
  for (size_t length : { 1u, 31u, 32u, 63u, 64u, 100u }) {
    std::string start(length, 'x');
    start[0] = 'a';
    cCommandText text(start.c_str());
    text += text;
    EXPECT_EQ(std::string(text), start + start) << length;
    // Taken only after the first append, which may have freed the buffer an earlier pointer led
    // to; it covers the second copy up to the terminator.
    const char *tail = static_cast<const char *>(text) + length;
    text += tail;
    EXPECT_EQ(std::string(text), start + start + start) << length;
  }
}

TEST(CommandText, NumbersAppendInDecimalAsPrintfWritesThem)
{
  const struct {
    int number;
    const char *text;
  } cases[] = {
    { 0, "0" },
    { 7, "7" },
    { 10, "10" },
    { -1, "-1" },
    { -40, "-40" },
    { 255, "255" },
    { 1000000, "1000000" },
    { INT_MAX, "2147483647" },
    { INT_MIN, "-2147483648" },
  };
  for (const auto &c : cases) {
    cCommandText text("n=");
    text.AppendNumber(c.number);
    EXPECT_EQ(std::string(text), std::string("n=") + c.text) << c.number;
    cCommandText none;
    none.AppendNumber(c.number);
    EXPECT_STREQ(none, c.text) << c.number;
  }
}

TEST(CommandText, CopiesAreIndependent)
{
  cCommandText first("one");
  cCommandText second(first);
  second += " two";
  cCommandText third;
  third = second;
  third += " three";
  // Assigned to itself through another name, as a caller would.
  const cCommandText &same = third;
  third = same;
  EXPECT_STREQ(first, "one");
  EXPECT_STREQ(second, "one two");
  EXPECT_STREQ(third, "one two three");
  // Assigning no text brings back the null pointer, not an empty text.
  third = cCommandText();
  EXPECT_EQ(static_cast<const char *>(third), nullptr);
  // The temporary lives until the comparison is done, so both buffers exist at once and equal
  // addresses could only mean a shared one.
  EXPECT_NE(static_cast<const char *>(first), static_cast<const char *>(cCommandText(first)));
}

} // namespace
