// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a small file whole.
#ifndef VURAZIVARU_SYSCONFIG_READFILE_H
#define VURAZIVARU_SYSCONFIG_READFILE_H

#include <cstddef>

// Reads the regular file FileName of at most Limit bytes into a new[] block ended by a NUL; Length gets its length; null with Error (errno value) where it cannot.
char *ReadRegularFile(const char *FileName, size_t Limit, size_t &Length, int &Error);

#endif
