// SPDX-License-Identifier: GPL-2.0-or-later
//
// Checks of the fuzz targets: a broken property is reported on stderr and
// ends the run, so that the fuzzer keeps the input.

#ifndef VURAZIVARU_FUZZ_CHECK_H
#define VURAZIVARU_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

// Ends the run with Message when Condition does not hold.
#define VZ_CHECK(Condition, Message)                                                                                   \
  do {                                                                                                                 \
    if (!(Condition)) {                                                                                                \
      fprintf(stderr, "%s:%d: check failed: %s (%s)\n", __FILE__, __LINE__, #Condition, Message);                      \
      abort();                                                                                                         \
    }                                                                                                                  \
  } while (0)

#endif // VURAZIVARU_FUZZ_CHECK_H
