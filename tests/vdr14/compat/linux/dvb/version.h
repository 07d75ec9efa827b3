/* SPDX-License-Identifier: GPL-2.0-or-later */
/* For building VDR 1.4.7 in the tests: it accepts only DVB API 3. The
 * kernel's headers report a newer API, and still declare the calls of
 * version 3 that VDR 1.4.7 makes. */
#ifndef VURAZIVARU_COMPAT_DVB_VERSION_H
#define VURAZIVARU_COMPAT_DVB_VERSION_H

#define DVB_API_VERSION 3
#define DVB_API_VERSION_MINOR 3

#endif
