// SPDX-License-Identifier: GPL-2.0-or-later
// Simple forms of the replacing save and the whole-file read. Weak: the
// full ones of sysconfig take their place wherever they are linked in.
#include "sysconfig/readfile.h"
#include "sysconfig/replace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Saves through a second file and a rename, so that a failed write leaves the old content under
// FileName, and reads a file's content into one block that the caller frees with delete[].
__attribute__((weak)) bool ReplaceFile(const char *FileName, const char *Text, size_t Length)
{
  char temp[4096];
  if (snprintf(temp, sizeof(temp), "%s.new", FileName) >= int(sizeof(temp))) {
    errno = ENAMETOOLONG;
    return false;
  }
  int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  // The data goes to disk before the rename makes it visible under FileName.
  bool ok = write(fd, Text, Length) == ssize_t(Length) && fsync(fd) == 0;
  int e = errno;
  // close stands first so that it runs after a failed write too.
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp, FileName) == 0)
    return true;
  e = errno ? errno : e;
  unlink(temp);
  errno = e;
  return false;
}

__attribute__((weak)) char *ReadRegularFile(const char *FileName, size_t Limit, size_t &Length, int &Error)
{
  Length = 0;
  int fd = open(FileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Error = fd < 0 ? errno : EINVAL;
    if (fd >= 0)
      close(fd);
    return NULL;
  }
  // One byte more, for the NUL after a full read of Limit bytes.
  char *block = new char[Limit + 1];
  ssize_t n;
  while (Length < Limit && (n = read(fd, block + Length, Limit - Length)) > 0)
    Length += size_t(n);
  close(fd);
  block[Length] = '\0';
  Error = 0;
  return block;
}
