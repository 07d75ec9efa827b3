// SPDX-License-Identifier: GPL-2.0-or-later

// Files are opened and looked at with 64-bit offsets, also on 32-bit
// systems: without them a file beyond 2 GiB cannot be opened or looked at
// (EOVERFLOW), and is not refused for its size.
#define _FILE_OFFSET_BITS 64

#include "sysconfig/readfile.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <stdint.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads all of the open file Fd, if it holds at most Limit bytes, into a
// new[] block with room for one more byte; its length goes to Length.
// SizeHint: the expected length.  Null, with errno, where the file holds
// more (EFBIG) or memory runs out (ENOMEM).
char *ReadAll(int Fd, size_t SizeHint, size_t Limit, size_t &Length)
{
  // One byte more than the limit tells a file that has grown beyond it.
  size_t room = (SizeHint < Limit ? SizeHint : Limit) + 1;
  char *block = new (std::nothrow) char[room + 1];
  Length = 0;
  while (block) {
    if (Length == room) {
      if (room > Limit)
        break;
      size_t larger = 2 * room < Limit + 1 ? 2 * room : Limit + 1;
      char *bigger = new (std::nothrow) char[larger + 1];
      if (bigger)
        memcpy(bigger, block, Length);
      delete[] block;
      block = bigger;
      room = larger;
      if (!block)
        break;
    }
    ssize_t n = read(Fd, block + Length, room - Length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break; // an error ends the file as its end does
    Length += size_t(n);
  }
  if (!block)
    errno = ENOMEM;
  else if (Length > Limit) {
    delete[] block;
    block = NULL;
    errno = EFBIG;
  }
  return block;
}

} // namespace

char *ReadOpenFile(int Fd, size_t Limit, size_t &Length, int &Error)
{
  struct stat st;
  Error = fstat(Fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  Length = 0;
  char *block = NULL;
  if (!Error && uintmax_t(st.st_size) > uintmax_t(Limit))
    Error = EFBIG;
  else if (!Error && !(block = ReadAll(Fd, size_t(st.st_size), Limit, Length)))
    Error = errno;
  if (block)
    block[Length] = '\0';
  return block;
}

char *ReadRegularFile(const char *FileName, size_t Limit, size_t &Length, int &Error)
{
  int fd = open(FileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    Error = errno;
    Length = 0;
    return NULL;
  }
  char *block = ReadOpenFile(fd, Limit, Length, Error);
  close(fd);
  return block;
}
