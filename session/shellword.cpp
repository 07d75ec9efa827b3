// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/shellword.h"

std::string ShellWord(const char *Text)
{
  std::string word = "'";
  for (const char *p = Text ? Text : ""; *p; p++) {
    if (*p == '\'')
      word += "'\\''";
    else
      word += *p;
  }
  word += '\'';
  return word;
}
