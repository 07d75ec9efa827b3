// SPDX-License-Identifier: GPL-2.0-or-later
//
// Checks of the fuzz targets: a broken property is reported on stderr and
// ends the run, so that the fuzzer keeps the input; and the splitting of
// an input into texts.

#ifndef VURAZIVARU_FUZZ_CHECK_H
#define VURAZIVARU_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>
#include <string>

// Ends the run with Message when Condition does not hold.
#define VZ_CHECK(Condition, Message)                                                                                   \
  do {                                                                                                                 \
    if (!(Condition)) {                                                                                                \
      fprintf(stderr, "%s:%d: check failed: %s (%s)\n", __FILE__, __LINE__, #Condition, Message);                      \
      abort();                                                                                                         \
    }                                                                                                                  \
  } while (0)

// The input as two texts: up to its first NUL byte, and what follows up to
// the next one ("" where there is none).
inline void SplitAtNul(const std::string &Bytes, std::string &First, std::string &Second)
{
  First = Bytes.substr(0, Bytes.find('\0'));
  Second.clear();
  if (First.size() < Bytes.size()) {
    Second = Bytes.substr(First.size() + 1);
    Second = Second.substr(0, Second.find('\0'));
  }
}

#endif // VURAZIVARU_FUZZ_CHECK_H
