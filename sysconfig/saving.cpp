// SPDX-License-Identifier: GPL-2.0-or-later

// Directories are read with 64-bit offsets and inode numbers, also on 32-bit
// systems: without them readdir fails (EOVERFLOW) on file systems that use
// the whole range.  Nothing of this file's own types reaches its header.
#define _FILE_OFFSET_BITS 64

#include "sysconfig/saving.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a save waits at most for the lock of a directory that another
// save is cleaning up, in steps of a millisecond.
const int DirectoryLockTries = 1000;

// Whether the open file Fd is the file Path names.
bool IsNamedBy(int Fd, const char *Path)
{
  struct stat opened, named;
  return fstat(Fd, &opened) == 0 && stat(Path, &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

} // namespace

int LockDirectoryShared(const char *Directory)
{
  int fd = open(Directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return -1;
  for (int attempt = 0; attempt < DirectoryLockTries; attempt++) {
    if (flock(fd, LOCK_SH | LOCK_NB) == 0)
      return fd;
    if (errno != EWOULDBLOCK)
      break;
    usleep(1000); // a save is cleaning up: a moment
  }
  close(fd);
  return -1;
}

bool LockNewFile(int Fd, const char *Path)
{
  return flock(Fd, LOCK_EX | LOCK_NB) == 0 && IsNamedBy(Fd, Path);
}

void RemoveDeadTemporaries(const char *Directory, tIsTemporary IsTemporary, const void *Data)
{
  DIR *d = opendir(Directory);
  if (!d)
    return;
  int dirFd = dirfd(d);
  if (flock(dirFd, LOCK_EX | LOCK_NB) == 0) {
    while (struct dirent *entry = readdir(d)) {
      if (!IsTemporary(entry->d_name, Data))
        continue;
      int fd = openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd < 0)
        continue;
      struct stat st;
      if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
        unlinkat(dirFd, entry->d_name, 0);
      close(fd);
    }
  }
  closedir(d); // releases the directory's lock
}

void SyncDirectory(const char *Directory)
{
  int fd = open(Directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}
