// SPDX-License-Identifier: GPL-2.0-or-later
// The note of the running session: written when a session starts and
// removed when it ends, so that the next start of the host finds a session
// that a crash, the watchdog or the power button ended without its stop
// command, and puts the session's programs and the HD output right.
#ifndef VURAZIVARU_SESSION_NOTE_H
#define VURAZIVARU_SESSION_NOTE_H

// Keeps the note in the directory Directory from now on (the host's
// configuration directory of the plugin); null: nowhere, and sessions say
// once each that they keep no note.
void SetNoteDirectory(const char *Directory);
// Writes the note of a session that starts in Mode: the kernel's boot id,
// the mode, and what the last switch out of auto-format saved and wrote.
// Where it cannot be written, one line on standard output says so and the
// session goes on without it.
void NoteSession(int Mode);
// Removes the note of the session that has ended.
void ForgetSession();
// At the host's start: a note of this boot tells of a session that did not
// end. Runs its mode's stop command, gives the HD output back what the
// switch saved where the area still shows what the session wrote (one line
// where it does not), and removes the note. A note of an earlier boot is
// removed, as the driver started afresh; without a note nothing happens.
void RecoverSession();

#endif
