// SPDX-License-Identifier: GPL-2.0-or-later
//
// Reading a small file whole: a regular file of at most a given size, read
// in one block, without waiting for whatever may stand in its place.

#ifndef VURAZIVARU_SYSCONFIG_READFILE_H
#define VURAZIVARU_SYSCONFIG_READFILE_H

#include <cstddef>

// Reads the file FileName whole, if it is a regular file of at most Limit
// bytes, into a new[] block ended by a NUL byte; its length goes to Length.
// Nothing waits for a FIFO or a device in its place.  Null where it cannot
// be read, with the error number in Error: EFBIG where the file is larger
// (it is not read at all, however large it claims to be), EISDIR for a
// directory, EINVAL for anything else that is no regular file, ENOMEM where
// memory runs out, or the system's own.
char *ReadRegularFile(const char *FileName, size_t Limit, size_t &Length, int &Error);
// Reads the open file Fd whole from where it stands, as ReadRegularFile
// reads the file it opens, with the same results.
char *ReadOpenFile(int Fd, size_t Limit, size_t &Length, int &Error);

#endif // VURAZIVARU_SYSCONFIG_READFILE_H
