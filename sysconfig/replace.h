// SPDX-License-Identifier: GPL-2.0-or-later
//
// Replacing a file's whole content safely: the one way in which the plugin's
// SaveFile and the stand-in host save a file.
//
// A file can be saved exactly where it can be opened for writing.  A link
// is followed, and a missing target of a link is created through it;
// something else than a regular file (a device, a FIFO with a reader) is
// written as it is.  A regular file is replaced atomically: the new text is
// written into FILE.vz-save beside it (FILE being the file itself, its links
// followed), given the old file's owner, group, extended attributes (the ACL
// among them), inode flags and permission bits, made durable and renamed
// over the file, so that a reader sees the old file or the new one, whole.
// FILE.vz-save is made with owner-only bits: no other user can open it
// before it takes the file's place.
//
// Saves of one file take turns, in whatever process or pid namespace they
// run, by the lock (flock) of FILE.vz-save, which only the user who made it
// (and the super-user) can open: a save makes it exclusively, without
// following a link, locks it and then checks that the name still names it.
// So a FILE.vz-save that a save finds and can lock is what a killed save
// left: it is removed (after checking that the name still names the file
// locked), and the save begins again.  One that another save holds is waited
// for, up to about five seconds.  Nothing else is ever locked: neither the
// file, nor its directory, whose locks any reader can take.  No other name
// beside the file is ever touched (FILE.lock, which other programs lock by,
// among them), and no directory is read.
//
// The file is rewritten in place, as a plain open for writing rewrites it,
// where a new file cannot take its place: where FILE.vz-save cannot be made
// or renamed over the file because of how things are mounted or permitted
// (EROFS, EBUSY, EXDEV, EACCES, EPERM, a name too long), where the file has
// other names (hard links), where its owner, group, bits, flags or
// attributes cannot all be given to a new file, where the system gives no
// file locks (ENOLCK, as on NFS without a lock daemon), since then nothing
// tells a live save's FILE.vz-save from a dead one's, and where FILE.vz-save
// is held by another save beyond the wait or is something else than a
// save's (a link, a directory, a file of another user, a file with other
// names), which is left as it is.  In place, the bytes beyond the old end
// are written first and the file is cut back where they do not fit, so that
// a full disk leaves the old file whole; only a save killed while it
// rewrites leaves the file short or mixed, and a reader may see part of the
// old text and part of the new while it runs.  Rewrites in place take turns
// too where FILE.vz-save could be had.
//
// Extended attributes that the saving user cannot see (trusted.* for any
// user but the super-user) are not given to the new file: the system does
// not tell that user that they exist.

#ifndef VURAZIVARU_SYSCONFIG_REPLACE_H
#define VURAZIVARU_SYSCONFIG_REPLACE_H

#include <cstddef>

// What held a save up because of another writer, for its caller's one line.
enum eReplaceHeld {
  eReplaceHeldNot,    // nothing did
  eReplaceHeldWaited, // it waited for another save of the file
  eReplaceHeldInPlace // it rewrote the file in place: FILE.vz-save was held beyond the wait, or is no save's
};

// Replaces the content of the file FileName by the Length bytes of Text, as
// the header says.  A failure (the file cannot be opened for writing, a full
// disk, no inode, quota or file handle left, a rename refused) leaves the
// old file as it was, and no FILE.vz-save of this save's: false, with errno.
// Where another writer held the save up, Held (when given) says how;
// eReplaceHeldNot otherwise.
bool ReplaceFile(const char *FileName, const char *Text, size_t Length, eReplaceHeld *Held = NULL);

// The words that end a line about the save of a file that Held held up, as
// "saved FILE " or "Wrote file: FILE, " begins it; "" for eReplaceHeldNot.
const char *ReplaceHeldText(eReplaceHeld Held);

#endif // VURAZIVARU_SYSCONFIG_REPLACE_H
