// SPDX-License-Identifier: GPL-2.0-or-later
//
// The rule by which saves of a file keep out of each other's way, in
// whatever process or pid namespace they run: a save makes its temporary
// file beside the file while it holds the directory's lock shared, and holds
// the temporary file's own lock from before the file shows under its name
// until its rename is done; a save that cleans up holds the directory's lock
// exclusively, so that a temporary file that no one holds locked is a dead
// save's.  Both the plugin and the stand-in host save by it.

#ifndef VURAZIVARU_SYSCONFIG_SAVING_H
#define VURAZIVARU_SYSCONFIG_SAVING_H

// Takes the lock of the directory Directory shared, as a save does while it
// makes its temporary file, waiting up to about a second for a save that
// cleans up: the open directory that holds it (closing it releases the
// lock), -1 where it cannot be had.
int LockDirectoryShared(const char *Directory);

// Locks the new file Fd, made under the name Path, for as long as it is
// open.  False where it is not this save's any more: a save that cleans up
// took it before it was locked.
bool LockNewFile(int Fd, const char *Path);

// Which names of a directory are temporary files of a save: true for Name
// where it is one.  Data: what the caller handed on.
typedef bool (*tIsTemporary)(const char *Name, const void *Data);

// Removes from Directory the temporary files that killed saves left there:
// the regular files whose names IsTemporary accepts and that no one holds
// locked.  Where the directory's lock cannot be had at once, a save is
// making its file: nothing is removed then, and the next save looks again.
void RemoveDeadTemporaries(const char *Directory, tIsTemporary IsTemporary, const void *Data);

// Makes a finished rename in Directory durable; a failure here changes
// nothing any more.
void SyncDirectory(const char *Directory);

#endif // VURAZIVARU_SYSCONFIG_SAVING_H
