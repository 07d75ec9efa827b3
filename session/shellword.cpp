// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/shellword.h"

// Copies the text between single quotes, where the shell expands nothing, so only ' needs
// replacing.
cCommandText ShellWord(const char *Text)
{
  cCommandText word("'");
  for (const char *p = Text ? Text : ""; *p; p++) {
    if (*p == '\'')
      word += "'\\''";
    else
      word += *p;
  }
  word += '\'';
  return word;
}
