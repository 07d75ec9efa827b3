// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/latin1.h"

// Converts between ISO-8859-1 and UTF-8; 0xe4 becomes 0xc3 0xa4 and back.
std::string Latin1ToUtf8(const char *Text)
{
  std::string s;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(Text ? Text : ""); *p; p++) {
    if (*p < 0x80)
      s += char(*p);
    else {
      s += char(0xc0 | (*p >> 6));
      s += char(0x80 | (*p & 0x3f));
    }
  }
  return s;
}

std::string Utf8ToLatin1(const std::string &Text)
{
  std::string out;
  for (size_t i = 0; i < Text.size();) {
    unsigned char c = Text[i];
    // The lead byte gives the length n. Lead bytes from 0xc4 up start at U+0100, beyond
    // ISO-8859-1; a two-byte character cut off at the end also gives "?".
    int n = c < 0x80 ? 1 : (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : (c & 0xf8) == 0xf0 ? 4 : 1;
    if (n == 1)
      out += char(c);
    else if (n == 2 && i + 1 < Text.size() && c < 0xc4)
      out += char(((c & 0x1f) << 6) | (Text[i + 1] & 0x3f));
    else
      out += '?';
    i += size_t(n);
  }
  return out;
}
