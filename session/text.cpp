// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/text.h"

#include <cstdio>
#include <cstring>

// The members start as no text, which a null Text keeps; an empty one still reaches Append, which
// allocates and terminates a buffer.
cCommandText::cCommandText(const char *Text) : text(NULL), length(0), size(0)
{
  if (Text)
    Append(Text, strlen(Text));
}

cCommandText::cCommandText(const cCommandText &Other) : text(NULL), length(0), size(0)
{
  if (Other.text)
    Append(Other.text, Other.length);
}

cCommandText::~cCommandText()
{
  delete[] text;
}

cCommandText &cCommandText::operator=(const cCommandText &Other)
{
  if (this != &Other) {
    // Copying first leaves this text untouched if the allocation throws. The buffers then change
    // hands, and the destructor of copy frees the old one.
    cCommandText copy(Other);
    char *old = text;
    text = copy.text;
    length = copy.length;
    size = copy.size;
    copy.text = old;
  }
  return *this;
}

cCommandText &cCommandText::operator+=(const char *Text)
{
  if (Text)
    Append(Text, strlen(Text));
  return *this;
}

cCommandText &cCommandText::operator+=(char Character)
{
  Append(&Character, 1);
  return *this;
}

cCommandText &cCommandText::AppendNumber(int Number)
{
  // Room for the digits of any int, its sign and the terminator.
  char digits[sizeof(Number) * 3 + 2];
  int count = snprintf(digits, sizeof(digits), "%d", Number);
  Append(digits, size_t(count));
  return *this;
}

void cCommandText::Append(const char *Part, size_t Count)
{
  // The strict comparison keeps a place for the terminator: a buffer of 64 takes 63 characters,
  // and the 64th moves the text to one of 128.
  if (text && length + Count < size) {
    memmove(text + length, Part, Count);
  }
  else {
    // Doubles the room, so that appending stays linear.
    size_t wanted = length + Count + 1;
    size_t newSize = size ? size : 64;
    while (newSize < wanted)
      newSize *= 2;
    char *larger = new char[newSize];
    if (text)
      memcpy(larger, text, length);
    memcpy(larger + length, Part, Count); // Part may be in the old text, still there
    delete[] text;
    text = larger;
    size = newSize;
  }
  length += Count;
  // Part need not be terminated, so the end is written here for both branches.
  text[length] = 0;
}
