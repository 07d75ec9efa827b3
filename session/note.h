// SPDX-License-Identifier: GPL-2.0-or-later
// The note of the running session: written when a session starts and
// removed when it ends, so that the next start of the host finds a session
// that a crash, the watchdog or the power button ended without its stop
// command, and puts the session's programs and the HD output right. The
// host holds a lock on the note while its session runs, so that a start
// tells a live session from one that did not end.
#ifndef VURAZIVARU_SESSION_NOTE_H
#define VURAZIVARU_SESSION_NOTE_H

#include "hdoutput/hdstate.h"

// Keeps the note in the directory Directory from now on (the host's
// configuration directory of the plugin); null: nowhere, and sessions say
// once each that they keep no note.
void SetNoteDirectory(const char *Directory);
// Opens the note of a session that starts, before it touches anything: a
// private file, locked without waiting and held so until ForgetSession. A
// note found there is first put right as RecoverSession does; where it must
// stay, what its switch saved goes on in the session's note. Where the note
// cannot be had, one line on standard output says so and the session goes
// on without it.
void OpenNote();
// Writes the note that OpenNote opened, of a session that starts in Mode:
// the kernel's boot id, the mode, and what its switch out of auto-format
// will save and write (Switch), without waiting for the disk. Where it
// cannot be written, one line says so and the session goes on without it.
void NoteSession(int Mode, const tHdSwitch &Switch);
// Marks in the note that the session's stop command has run.
void NoteStopped();
// Marks in the note that the session has ended, and lets go of it; the
// next start of the host removes it. Where the note tells of an earlier
// switch whose HD output still cannot be reached, the note stays for the
// next start.
void ForgetSession();
// At the host's start: a note of this boot whose session no longer runs
// tells of a session that did not end, unless it says that it has ended. Runs its mode's stop command unless
// it has run, gives the HD output back what the switch saved where the area
// still shows what the session wrote (one line where something else changed
// it), and removes the note; where the area cannot be reached, the note
// stays for the next start, with one line. A note of an earlier boot is
// removed, as the driver started afresh, and so is the note of a session
// that ended; a live session's note is left
// alone, with one line; without a note nothing happens.
void RecoverSession();

#endif
