// SPDX-License-Identifier: GPL-2.0-or-later
// Prints the phrase table's English and German texts, one pair a line
// (tab between, UTF-8), for the comparison with po/de_DE.po.
#include <cstdio>
#include <string>

#include "host/latin1.h"
#include "settings/phrases.h"

int main()
{
  for (const tI18nPhrase *p = Phrases; (*p)[0]; p++) {
    if ((*p)[1] && *(*p)[1])
      printf("%s\t%s\n", Latin1ToUtf8((*p)[0]).c_str(), Latin1ToUtf8((*p)[1]).c_str());
  }
  return 0;
}
