// SPDX-License-Identifier: GPL-2.0-or-later
//
// Quotes the input (up to its first NUL byte) as a shell word and reads the
// word back the way a POSIX shell reads one word, with a reader of its own:
// the result must be the input, and the word must hold nothing that the
// shell would split, expand or run.

#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/check.h"
#include "session/shellword.h"

namespace {

// Characters that stand for themselves outside quotes, anywhere in a word.
bool Plain(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         (c != '\0' && strchr("_@%+=:,./-", c));
}

// Reads Word as one shell word into Text: single-quoted parts (taken as
// they are, up to the next quote), backslash escapes and plain characters.
// False if Word is not exactly one word of these forms.
bool ReadWord(const std::string &Word, std::string &Text)
{
  Text.clear();
  bool quoted = false; // a quoted part makes even an empty text one word
  size_t i = 0;
  while (i < Word.size()) {
    char c = Word[i];
    if (c == '\'') {
      size_t end = Word.find('\'', i + 1);
      if (end == std::string::npos)
        return false; // unterminated
      Text.append(Word, i + 1, end - i - 1);
      quoted = true;
      i = end + 1;
    }
    else if (c == '\\') {
      if (i + 1 >= Word.size())
        return false;
      if (Word[i + 1] != '\n') // backslash-newline joins lines
        Text += Word[i + 1];
      i += 2;
    }
    else if (Plain(c)) {
      Text += c;
      i++;
    }
    else
      return false; // blank, operator, expansion or glob outside quotes
  }
  return quoted || !Text.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  std::string input(reinterpret_cast<const char *>(Data), Size);
  input.resize(strlen(input.c_str()));
  std::string word(ShellWord(input.c_str()));
  std::string back;
  VZ_CHECK(ReadWord(word, back), "not one plain shell word");
  VZ_CHECK(back == input, "the word reads back as another text");
  return 0;
}
