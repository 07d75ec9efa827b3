// SPDX-License-Identifier: GPL-2.0-or-later

// Files are opened, looked at and written with 64-bit offsets, also on
// 32-bit systems: without them a file beyond 2 GiB cannot be opened or
// looked at (EOVERFLOW).  Nothing of this file's own types reaches its
// header.
#define _FILE_OFFSET_BITS 64

#include "sysconfig/replace.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "sysconfig/util.h"

#ifndef FS_FL_USER_MODIFIABLE
#define FS_FL_USER_MODIFIABLE 0x000380FF // older kernel headers lack it
#endif

namespace {

// Longest chain of symbolic links followed, as the system does.
const int MaxLinks = 40;

// What the name of a save's new file adds to the file's name: a name that
// no locking convention or other program uses.
const char SaveSuffix[] = ".vz-save";

// How often a save begins again at making its new file, after it removed a
// killed save's or found its own taken for one, before it takes someone who
// keeps putting things there for something in the way.
const int SaveNameTries = 100;

// How long a save waits at most for another save of the file, in
// milliseconds.
const int LockWait = 5000;

// The path that saving FileName writes, as a new[] text: where its symbolic
// links lead, even when the last of them points to a file that does not
// exist yet, so that the links themselves are kept; FileName itself when it
// is no link.  Null where memory runs out.
char *TargetOf(const char *FileName)
{
  char *path = Util::Strdupnew(FileName);
  for (int i = 0; path && i < MaxLinks; i++) {
    char link[PATH_MAX];
    ssize_t n = readlink(path, link, sizeof(link));
    if (n < 0 || size_t(n) >= sizeof(link))
      break;
    link[n] = 0;
    char *next;
    const char *slash = strrchr(path, '/');
    if (link[0] == '/' || !slash)
      next = Util::Strdupnew(link);
    else {
      char *directory = Util::Strdupnew(path, int(size_t(slash - path) + 1));
      next = Util::Strdupnew(directory, link);
      delete[] directory;
    }
    delete[] path;
    path = next;
  }
  return path;
}

// Directory that holds Path, as a new[] text; null where memory runs out.
char *DirectoryOf(const char *Path)
{
  const char *slash = strrchr(Path, '/');
  if (!slash)
    return Util::Strdupnew(".");
  return slash == Path ? Util::Strdupnew("/") : Util::Strdupnew(Path, int(size_t(slash - Path)));
}

// Last component of Path.
const char *BaseOf(const char *Path)
{
  const char *slash = strrchr(Path, '/');
  return slash ? slash + 1 : Path;
}

// Closes Fd, if it is open, keeping errno.
void CloseKeepingErrno(int Fd)
{
  if (Fd < 0)
    return;
  int error = errno;
  close(Fd);
  errno = error;
}

// Whether Path, its links followed, names the file whose status is Opened.
bool Names(const char *Path, const struct stat &Opened)
{
  struct stat named;
  return stat(Path, &named) == 0 && named.st_dev == Opened.st_dev && named.st_ino == Opened.st_ino;
}

// Whether Path itself, not followed if it is a link, names the open file Fd.
bool NamesOpen(const char *Path, int Fd)
{
  struct stat named, opened;
  return lstat(Path, &named) == 0 && fstat(Fd, &opened) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino;
}

// The file as a save finds it.
struct tOldFile {
  int fd;         // open for writing; -1 where there is none
  struct stat st; // its status, when there is one
  bool regular;   // a regular file
};

// Opens the file FileName for writing, as a plain open would decide (a
// missing file is made as it makes it), without waiting for a FIFO, into
// Old.  False (and errno) where it cannot be opened.
bool OpenOld(const char *FileName, tOldFile &Old)
{
  Old.fd = open(FileName, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (Old.fd < 0)
    return false;
  if (fstat(Old.fd, &Old.st) != 0) {
    CloseKeepingErrno(Old.fd);
    Old.fd = -1;
    return false;
  }
  Old.regular = S_ISREG(Old.st.st_mode);
  return true;
}

// Writes Length bytes of Text to Fd at Offset (at the file's position for a
// file that has none).  False (and errno) on failure.
bool WriteAll(int Fd, const char *Text, size_t Length, off_t Offset, bool Positioned)
{
  while (Length > 0) {
    ssize_t n = Positioned ? pwrite(Fd, Text, Length, Offset) : write(Fd, Text, Length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (n == 0)
        errno = EIO;
      return false;
    }
    Text += n;
    Length -= size_t(n);
    Offset += n;
  }
  return true;
}

// Makes what was written to the open file Fd durable.  On something else
// than a regular file (a device, a FIFO) the system may have nothing to
// make durable and say so (EINVAL, EROFS): that is no failure.
bool SyncFile(int Fd, bool Regular)
{
  if (fsync(Fd) == 0)
    return true;
  return !Regular && (errno == EINVAL || errno == EROFS);
}

// Writes Text into what stands at FileName, something else than a regular
// file, as a plain open for writing does.  False (and errno) on failure.
bool WriteStream(const char *FileName, const char *Text, size_t Length)
{
  int fd = open(FileName, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return false;
  bool ok = WriteAll(fd, Text, Length, 0, false) && SyncFile(fd, false);
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  errno = error;
  return ok;
}

// Rewrites the regular file Fd of OldLength bytes to hold Text, in an
// order that keeps it whole where the disk is full: the bytes beyond its old
// end are written first, and where they do not fit the file is cut back to
// its old length before a byte of the old content has changed; then the
// rest is written and the file cut to the new length.  False (and errno) on
// failure.
bool RewriteInPlace(int Fd, size_t OldLength, const char *Text, size_t Length)
{
  if (Length > OldLength && !WriteAll(Fd, Text + OldLength, Length - OldLength, off_t(OldLength), true)) {
    int error = errno;
    (void)!ftruncate(Fd, off_t(OldLength));
    errno = error;
    return false;
  }
  return WriteAll(Fd, Text, Length < OldLength ? Length : OldLength, 0, true) && ftruncate(Fd, off_t(Length)) == 0 &&
         SyncFile(Fd, true);
}

// A list of names as the system gives extended attributes: each ended by a
// NUL byte.
struct tNames {
  char *names;    // new[] block; null when there are none
  ssize_t length; // bytes in the block
};

// The names of the extended attributes of the open file Fd.  None where the
// file system keeps none.  False (and errno) where they cannot be read.
bool AttributeNames(int Fd, tNames &Names)
{
  Names.names = NULL;
  Names.length = 0;
  for (int attempt = 0; attempt < 8; attempt++) {
    ssize_t size = flistxattr(Fd, NULL, 0);
    if (size < 0)
      return errno == ENOTSUP;
    if (size == 0)
      return true;
    Names.names = new (std::nothrow) char[size];
    if (!Names.names) {
      errno = ENOMEM;
      return false;
    }
    Names.length = flistxattr(Fd, Names.names, size_t(size));
    if (Names.length >= 0)
      return true;
    delete[] Names.names;
    Names.names = NULL;
    Names.length = 0;
    if (errno != ERANGE)
      return false;
  }
  return false; // the list keeps changing
}

// The value of the extended attribute Name of the open file Fd, as a new[]
// block (null for an empty value); its length goes to Length, -1 where it
// cannot be read (and errno).
char *AttributeValue(int Fd, const char *Name, ssize_t &Length)
{
  for (int attempt = 0; attempt < 8; attempt++) {
    ssize_t size = fgetxattr(Fd, Name, NULL, 0);
    Length = size;
    if (size <= 0)
      return NULL;
    char *value = new (std::nothrow) char[size];
    if (!value) {
      errno = ENOMEM;
      Length = -1;
      return NULL;
    }
    Length = fgetxattr(Fd, Name, value, size_t(size));
    if (Length >= 0)
      return value;
    delete[] value;
    if (errno != ERANGE)
      return NULL;
  }
  Length = -1;
  return NULL;
}

// Whether the list Names holds Name.
bool HasName(const tNames &Names, const char *Name)
{
  for (const char *p = Names.names; p && p < Names.names + Names.length; p += strlen(p) + 1) {
    if (strcmp(p, Name) == 0)
      return true;
  }
  return false;
}

// Gives the new file Fd the extended attributes of the old file OldFd, the
// ACL among them, and no others.  False where one of them cannot be read or
// given (and errno).
bool KeepAttributes(int Fd, int OldFd)
{
  tNames old, made;
  if (!AttributeNames(OldFd, old))
    return false;
  bool ok = AttributeNames(Fd, made);
  for (const char *name = old.names; ok && name < old.names + old.length; name += strlen(name) + 1) {
    ssize_t length, hasLength = -1;
    char *value = AttributeValue(OldFd, name, length);
    char *has = HasName(made, name) ? AttributeValue(Fd, name, hasLength) : NULL;
    bool same = HasName(made, name) && hasLength == length && (length <= 0 || memcmp(has, value, size_t(length)) == 0);
    // One that the new file has already (given to it when it was made) is
    // left as it is: the system may not let this user set it.
    ok = length >= 0 && (same || fsetxattr(Fd, name, value, size_t(length), 0) == 0);
    delete[] value;
    delete[] has;
  }
  for (const char *name = made.names; ok && name < made.names + made.length; name += strlen(name) + 1) {
    if (!HasName(old, name))
      ok = fremovexattr(Fd, name) == 0;
  }
  delete[] old.names;
  delete[] made.names;
  return ok;
}

// Gives the new file Fd the inode flags of the old file OldFd that a file's
// owner may set (no dump, no atime updates and the like).  False where the
// file system does not take them all.
bool KeepFlags(int Fd, int OldFd)
{
#ifndef FS_IOC_GETFLAGS
  // Kernel headers too old to name them: the system keeps none to give.
  (void)Fd;
  (void)OldFd;
  return true;
#else
  int old = 0, made = 0;
  if (ioctl(OldFd, FS_IOC_GETFLAGS, &old) != 0)
    return errno == ENOTTY || errno == ENOTSUP || errno == EINVAL; // a file system without flags
  old &= FS_FL_USER_MODIFIABLE;
  // Without flags to give, the new file keeps what it was made with.
  if (old == 0)
    return true;
  if (ioctl(Fd, FS_IOC_GETFLAGS, &made) != 0)
    return false;
  if ((made & FS_FL_USER_MODIFIABLE) == old)
    return true;
  int wanted = (made & ~FS_FL_USER_MODIFIABLE) | old;
  // Some file systems take flags that they then do not keep.
  return ioctl(Fd, FS_IOC_SETFLAGS, &wanted) == 0 && ioctl(Fd, FS_IOC_GETFLAGS, &made) == 0 &&
         (made & FS_FL_USER_MODIFIABLE) == old;
#endif
}

// Gives the new file Fd the owner, group, extended attributes (and ACL),
// inode flags and permission bits of the old file Old.  False where the new
// file cannot be made to look like the old one: where the owner or group
// cannot be given (only the super-user may give a file away), where an
// attribute or a flag cannot be given, or where the bits cannot be set
// (file systems without them).
bool KeepMode(int Fd, const tOldFile &Old)
{
  struct stat made;
  if (fstat(Fd, &made) != 0)
    return false;
  if ((made.st_uid != Old.st.st_uid || made.st_gid != Old.st.st_gid) && fchown(Fd, Old.st.st_uid, Old.st.st_gid) != 0)
    return false;
  // After the owner, whose change may clear some; before the bits, which
  // the ACL's mask follows.
  if (!KeepAttributes(Fd, Old.fd) || !KeepFlags(Fd, Old.fd))
    return false;
  return (made.st_mode & 07777) == (Old.st.st_mode & 07777) || fchmod(Fd, Old.st.st_mode & 07777) == 0;
}

// Whether the error Error of making or renaming the new file says that no
// new file can take the old one's place here, rather than that the save
// failed (a full disk, no inode or file handle left).
bool NotHere(int Error)
{
  return Error == EACCES || Error == EPERM || Error == EROFS || Error == EBUSY || Error == EXDEV ||
         Error == ENAMETOOLONG || Error == EISDIR || Error == ENOTEMPTY || Error == EEXIST || Error == ELOOP;
}

// How taking a save's name beside the file went.
enum eSaveName {
  eSaveNameTaken,   // made and locked by this save
  eSaveNameFailed,  // it failed: errno; nothing is left of it
  eSaveNameNotHere, // no new file can be made here, or the system gives no locks: rewrite in place
  eSaveNameHeld     // another save holds it beyond the wait, or something else than a save's stands there
};

// Takes the lock of the open file Fd exclusively, waiting up to about
// LockWait milliseconds for the save that holds it; Waited says whether it
// had to.  False (and errno) where the system gives none (ENOLCK and the
// like), and where it is not had in time (EWOULDBLOCK).
bool Lock(int Fd, bool &Waited)
{
  for (int waited = 0; flock(Fd, LOCK_EX | LOCK_NB) != 0; waited++) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited == LockWait)
      return false;
    Waited = true;
    usleep(1000);
  }
  return true;
}

// Clears what stands at SaveName, a save's name that exists, where it is a
// killed save's: a regular file of this user or of the file's owner Owner
// with no other name, whose lock can be had once its live save is done.
// eSaveNameTaken where it is gone and the name is to be made again; Waited
// says whether another save was waited for.
eSaveName ClearKilled(const char *SaveName, uid_t Owner, bool &Waited)
{
  struct stat found;
  if (lstat(SaveName, &found) != 0)
    return errno == ENOENT ? eSaveNameTaken : eSaveNameFailed;
  if (!S_ISREG(found.st_mode) || found.st_nlink != 1 || (found.st_uid != geteuid() && found.st_uid != Owner))
    return eSaveNameHeld;
  int fd = open(SaveName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT ? eSaveNameTaken : eSaveNameHeld;
  eSaveName result = eSaveNameTaken;
  if (!Lock(fd, Waited))
    result = errno == EWOULDBLOCK ? eSaveNameHeld : eSaveNameNotHere; // without locks a live save's looks the same
  // A save that held it renamed it over the file or removed it; a killed
  // save's is removed here, by the one save that holds its lock.
  else if (NamesOpen(SaveName, fd) && unlink(SaveName) != 0 && errno != ENOENT)
    result = NotHere(errno) ? eSaveNameNotHere : eSaveNameFailed;
  CloseKeepingErrno(fd);
  return result;
}

// Makes the new file SaveName beside the file of owner Owner, exclusively,
// not through a link and with owner-only bits, and takes its lock, clearing
// what a killed save left there: the file, open for writing, into Fd.  An
// outcome other than eSaveNameTaken leaves Fd -1 and nothing of this save's
// at the name; Waited says whether another save was waited for.
eSaveName TakeSaveName(const char *SaveName, uid_t Owner, int &Fd, bool &Waited)
{
  Fd = -1;
  for (int attempt = 0; attempt < SaveNameTries; attempt++) {
    int fd = open(SaveName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST)
      return NotHere(errno) ? eSaveNameNotHere : eSaveNameFailed;
    if (fd < 0) {
      eSaveName cleared = ClearKilled(SaveName, Owner, Waited);
      if (cleared != eSaveNameTaken)
        return cleared;
      continue;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // Another save may have taken it for a killed one's before it was
      // locked, and removed it.
      if (NamesOpen(SaveName, fd)) {
        Fd = fd;
        return eSaveNameTaken;
      }
      close(fd);
      continue;
    }
    int error = errno;
    // Another save that looks at it removes it; without locks it goes.
    if (error != EWOULDBLOCK && NamesOpen(SaveName, fd))
      unlink(SaveName);
    close(fd);
    if (error != EWOULDBLOCK)
      return eSaveNameNotHere;
  }
  return eSaveNameHeld;
}

// The outcome of writing the new text into a new file beside the old one.
enum eReplaced {
  eReplacedDone,   // the new file has taken the old one's place
  eReplacedFailed, // it failed: errno; the old file is untouched
  eReplacedNotHere // a new file cannot take the old one's place
};

// Replaces Target, the old file Old as found, by the new file Fd at
// SaveName, holding Text once written, renamed over it.
eReplaced ReplaceBeside(const char *Target, const char *SaveName, int Fd, const tOldFile &Old, const char *Text,
                        size_t Length)
{
  if (!WriteAll(Fd, Text, Length, 0, true))
    return eReplacedFailed;
  // The old file's bits only now, after the text: before its rename the
  // new file is this user's alone.
  if (!KeepMode(Fd, Old))
    return eReplacedNotHere;
  if (!SyncFile(Fd, true))
    return eReplacedFailed;
  if (rename(SaveName, Target) != 0)
    return NotHere(errno) ? eReplacedNotHere : eReplacedFailed; // the old file is whole
  // Makes the rename durable; a failure here changes nothing any more.
  char *directory = DirectoryOf(Target);
  int dirFd = directory ? open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  delete[] directory;
  return eReplacedDone;
}

// Saves Text into the regular file Old, named FileName, whose path with its
// links followed is Target: beside it and renamed over it, or in place.
// False (and errno) on failure; Held says what another writer did to it.
bool SaveRegular(const char *FileName, const char *Target, tOldFile &Old, const char *Text, size_t Length,
                 eReplaceHeld &Held)
{
  char *saveName = Util::Strdupnew(Target, SaveSuffix);
  if (!saveName) {
    errno = ENOMEM;
    return false;
  }
  int fd = -1;
  bool waited = false;
  eSaveName taken =
    strlen(BaseOf(saveName)) <= NAME_MAX ? TakeSaveName(saveName, Old.st.st_uid, fd, waited) : eSaveNameNotHere;
  eReplaced result = taken == eSaveNameFailed ? eReplacedFailed : eReplacedNotHere;
  // A save that held the name, or that ended before it was taken, may have
  // replaced the file in the meantime: the new one is the one to save.
  if (taken == eSaveNameTaken && !Names(FileName, Old.st)) {
    close(Old.fd);
    if (!OpenOld(FileName, Old))
      result = eReplacedFailed;
  }
  Held = taken == eSaveNameHeld ? eReplaceHeldInPlace : waited ? eReplaceHeldWaited : eReplaceHeldNot;
  // A file with other names would keep the old content under them.
  if (fd >= 0 && Old.fd >= 0 && Old.regular && Old.st.st_nlink == 1)
    result = ReplaceBeside(Target, saveName, fd, Old, Text, Length);
  bool ok = result == eReplacedDone;
  if (result == eReplacedNotHere && Old.fd >= 0)
    ok =
      Old.regular ? RewriteInPlace(Old.fd, size_t(Old.st.st_size), Text, Length) : WriteStream(FileName, Text, Length);
  if (fd >= 0) {
    int error = errno;
    if (result != eReplacedDone)
      unlink(saveName);
    close(fd);
    errno = error;
  }
  delete[] saveName;
  return ok;
}

} // namespace

bool ReplaceFile(const char *FileName, const char *Text, size_t Length, eReplaceHeld *Held)
{
  eReplaceHeld held = eReplaceHeldNot;
  if (Held)
    *Held = held;
  tOldFile old;
  if (!OpenOld(FileName, old))
    return false;
  if (!old.regular) {
    close(old.fd);
    return WriteStream(FileName, Text, Length);
  }
  char *target = TargetOf(FileName);
  bool ok = target && SaveRegular(FileName, target, old, Text, Length, held);
  if (!target)
    errno = ENOMEM;
  delete[] target;
  if (Held)
    *Held = held;
  if (old.fd >= 0) {
    int error = errno;
    if (close(old.fd) != 0 && ok) {
      ok = false;
      error = errno;
    }
    errno = error;
  }
  return ok;
}

const char *ReplaceHeldText(eReplaceHeld Held)
{
  switch (Held) {
    case eReplaceHeldWaited: return "after waiting for another save of it";
    case eReplaceHeldInPlace: return "in place: its .vz-save beside it is another save's, or something else";
    default: return "";
  }
}
