// SPDX-License-Identifier: GPL-2.0-or-later
//
// Replacing a file's whole content safely: the one way in which the plugin
// and the stand-in host save a file.
//
// A file can be saved exactly where it can be opened for writing.  A link
// is followed, and a missing target of a link is created through it;
// something else than a regular file (a device, a FIFO with a reader) is
// written as it is.  A regular file is replaced atomically: the new text is
// written into FILE.lock beside it (FILE being the file itself, its links
// followed), made durable and renamed over the file, so that a reader sees
// the old file or the new one, whole.  The new file takes the old one's
// owner, group, permission bits, inode flags and extended attributes (the
// ACL among them).
//
// Saves of one file take turns, in whatever process or pid namespace they
// run: a save holds the file's own lock (flock) from before it looks at the
// file until it is done, and the lock of the file's directory while
// FILE.lock exists.  So whatever a save finds at FILE.lock is what a killed
// save left or what someone else put there: it is removed (a link itself,
// never what it points to) before the new FILE.lock is made, exclusively and
// without following a link.  No other name beside the file is ever touched,
// and no directory is read.  A save waits up to about five seconds for
// either lock, since anyone who may read the file or the directory can hold
// it: without the file's lock it fails (EWOULDBLOCK), without the
// directory's it rewrites the file in place.
//
// The file is rewritten in place, as a plain open for writing rewrites it,
// where a new file cannot take its place: where FILE.lock cannot be made,
// cleared or renamed over the file because of how things are mounted or
// permitted (EROFS, EBUSY, EXDEV, EACCES, EPERM, a name too long, a
// directory that cannot be locked), where the file has other names (hard
// links), where its owner, group, bits, flags or attributes cannot all be
// given to a new file, and where the system gives no file locks (ENOLCK, as
// on NFS without a lock daemon), since then nothing tells a live save's
// FILE.lock from a dead one's.  In place, the bytes beyond the old end are
// written first and the file is cut back where they do not fit, so that a
// full disk leaves the old file whole; only a save killed while it rewrites
// leaves the file short or mixed, and a reader may see part of the old text
// and part of the new while it runs.  Rewrites in place take turns by the
// file's lock too, except where the system gives no locks.
//
// Extended attributes that the saving user cannot see (trusted.* for any
// user but the super-user) are not given to the new file: the system does
// not tell that user that they exist.

#ifndef VURAZIVARU_SYSCONFIG_REPLACE_H
#define VURAZIVARU_SYSCONFIG_REPLACE_H

#include <cstddef>

// Replaces the content of the file FileName by the Length bytes of Text, as
// the header says.  A failure (the file cannot be opened for writing, a full
// disk, no inode, quota or file handle left, a rename refused) leaves the
// old file as it was, and FILE.lock gone: false, with errno.
bool ReplaceFile(const char *FileName, const char *Text, size_t Length);

#endif // VURAZIVARU_SYSCONFIG_REPLACE_H
