// SPDX-License-Identifier: GPL-2.0-or-later
// Quoting of settings texts for the shell.
#include <gtest/gtest.h>

#include "session/shellword.h"

namespace {

TEST(ShellWord, Quoting)
{
  // A single quote in the text closes the quoted word, adds a backslash-escaped quote and reopens
  // it, so a lone quote becomes two empty quoted parts around \'.
  const struct {
    const char *text, *word;
  } cases[] = {
    { "", "''" },
    { "abc", "'abc'" },
    { "it's", "'it'\\''s'" },
    { "'", "''\\'''" },
    { "a b;c&d$(e)`f`", "'a b;c&d$(e)`f`'" },
    { "\\", "'\\'" },
    { "a\nb", "'a\nb'" },
  };
  for (const auto &c : cases)
    EXPECT_STREQ(ShellWord(c.text), c.word) << c.text;
  EXPECT_STREQ(ShellWord(nullptr), "''");
}

} // namespace
