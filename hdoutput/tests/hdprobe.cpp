// SPDX-License-Identifier: GPL-2.0-or-later
// hdprobe: runs HD output operations named on the command line, in order,
// as a program that has no simulator of its own linked in; for checking the
// simulator when it is preloaded. Operations: switch, back, center, full,
// alpha VALUE. Exits 0 when every operation returned 0, 1 otherwise.
#include "hdoutput/hdstate.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char *argv[])
{
  int failed = 0;
  for (int i = 1; i < argc; i++) {
    int result;
    if (strcmp(argv[i], "switch") == 0)
      result = switchToHDifAutoFormat();
    else if (strcmp(argv[i], "back") == 0)
      result = switchBack();
    else if (strcmp(argv[i], "center") == 0)
      result = setcenter();
    else if (strcmp(argv[i], "full") == 0)
      result = setfull();
    else if (strcmp(argv[i], "alpha") == 0 && i + 1 < argc)
      result = setalpha(atoi(argv[++i]));
    else
      return 2;
    failed |= result != 0;
  }
  return failed;
}
