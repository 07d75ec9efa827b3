// SPDX-License-Identifier: GPL-2.0-or-later
//
// The whole process's peak memory when it loads one system configuration
// file: bench/loadfile-scaling runs it once for each file it measures, so
// that no other file's load counts.  Prints the peak resident size in KiB
// and whether the file's last entry, named on the command line, was loaded.
//
// Usage: bench_loadfile_peak FILE [NAME]

#include <cstdio>

#include <sys/resource.h>

#include "sysconfig/sysconfig.h"

int main(int argc, char *argv[])
{
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: bench_loadfile_peak FILE [NAME]\n");
    return 2;
  }
  bool found;
  {
    Sysconfig config;
    // What the load prints (a refused file's line) is not a figure.
    FILE *out = freopen("/dev/null", "w", stdout);
    config.LoadFile(argv[1]);
    found = argc == 3 && Sysconfig::GetVariable(argv[2]) != nullptr;
    (void)out;
  }
  struct rusage usage;
  if (getrusage(RUSAGE_SELF, &usage) != 0)
    return 2;
  fprintf(stderr, "%ld %s\n", long(usage.ru_maxrss), found ? "loaded" : "not loaded");
  return 0;
}
