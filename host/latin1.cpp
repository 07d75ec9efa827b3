// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/latin1.h"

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
