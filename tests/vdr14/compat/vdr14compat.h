/* SPDX-License-Identifier: GPL-2.0-or-later */
/* Included first in every file of VDR 1.4.7 (and of the test plugins built
 * against it) when the tests build it: what its sources take for granted
 * from the C library and compilers of their time. */
#ifndef VURAZIVARU_VDR14COMPAT_H
#define VURAZIVARU_VDR14COMPAT_H

#ifdef __cplusplus
/* INT_MAX and friends, which its headers use without including them. */
#include <climits>
#include <cstdlib>
#include <ctime>

/* Sets the system time; glibc no longer offers it. VDR calls it to take
 * the time from the broadcast, which the tests never do. */
static inline int stime(const time_t *t)
{
  struct timespec ts;
  ts.tv_sec = *t;
  ts.tv_nsec = 0;
  return clock_settime(CLOCK_REALTIME, &ts);
}

/* The absolute value of an unsigned number, which older compilers' abs()
 * took without complaint: the number itself. */
static inline unsigned int abs(unsigned int x)
{
  return x;
}
#endif

#endif
