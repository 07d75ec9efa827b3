// SPDX-License-Identifier: GPL-2.0-or-later
// Prints the phrase table's English and German texts, one pair a line
// (tab between, UTF-8), for the comparison with po/de_DE.po.
#include <cstdio>
#include <string>

#include "plugin/phrases.h"

namespace {

std::string Utf8(const char *Latin1)
{
  std::string s;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(Latin1); *p; p++) {
    if (*p < 0x80)
      s += char(*p);
    else {
      s += char(0xc0 | (*p >> 6));
      s += char(0x80 | (*p & 0x3f));
    }
  }
  return s;
}

} // namespace

int main()
{
  for (const tI18nPhrase *p = Phrases; (*p)[0]; p++) {
    if ((*p)[1] && *(*p)[1])
      printf("%s\t%s\n", Utf8((*p)[0]).c_str(), Utf8((*p)[1]).c_str());
  }
  return 0;
}
