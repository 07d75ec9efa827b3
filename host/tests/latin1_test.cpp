// SPDX-License-Identifier: GPL-2.0-or-later
// The host's ISO-8859-1 texts and the UTF-8 of terminals and of a real VDR.
#include <string>

#include <gtest/gtest.h>

#include "host/latin1.h"

namespace {

// A text in each encoding; Back: whether the UTF-8 one comes back from the
// ISO-8859-1 one.
struct tLatin1Case {
  const char *name;
  std::string utf8;
  std::string latin1;
  bool back;
};

class Latin1 : public ::testing::TestWithParam<tLatin1Case> {};

TEST_P(Latin1, ToLatin1AndBack)
{
  const tLatin1Case &c = GetParam();
  EXPECT_EQ(Utf8ToLatin1(c.utf8), c.latin1);
  if (c.back) {
    EXPECT_EQ(Latin1ToUtf8(c.latin1.c_str()), c.utf8);
  }
}

INSTANTIATE_TEST_SUITE_P(
  Texts, Latin1,
  ::testing::Values(tLatin1Case{ "Empty", "", "", true }, tLatin1Case{ "Ascii", "Mode:\t1", "Mode:\t1", true },
                    tLatin1Case{ "German", "Einf\xc3\xbcgen \xc3\x9f", "Einf\xfcgen \xdf", true },
                    tLatin1Case{ "LastOfLatin1", "\xc3\xbf", "\xff", true },
                    tLatin1Case{ "FirstBeyond", "\xc4\x80", "?", false },
                    tLatin1Case{ "Euro", "5 \xe2\x82\xac", "5 ?", false },
                    tLatin1Case{ "FourBytes",
                                 "a\xf0\x9f\x93\xba"
                                 "b",
                                 "a?b", false },
                    tLatin1Case{ "CutShort", "ab\xc3", "ab?", false },
                    tLatin1Case{ "StrayContinuation",
                                 "a\x80"
                                 "b",
                                 "a\x80"
                                 "b",
                                 false }),
  [](const auto &info) { return std::string(info.param.name); });

TEST(Latin1, NullTextIsEmpty)
{
  EXPECT_EQ(Latin1ToUtf8(nullptr), "");
}

} // namespace
