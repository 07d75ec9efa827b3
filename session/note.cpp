// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/note.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "hdoutput/hdstate.h"
#include "session/execute.h"
#include "session/modes.h"
#include "sysconfig/readfile.h"
#include "sysconfig/replace.h"

namespace {

// The note's file name in its directory.
const char NoteName[] = "running-session";
// Where the kernel tells the id of this boot, which is new at every boot.
const char BootIdFile[] = "/proc/sys/kernel/random/boot_id";
// The largest note read: a few short lines.
const size_t MaxNoteSize = 512;

// The note's path; "" while there is no directory to keep it in.
char NotePath[4096] = "";

// What a note holds.
struct tNote {
  char boot[64]; // the kernel's boot id when it was written, "-" where there is none
  int mode;      // the session's mode
  tHdSwitch hd;  // what the switch out of auto-format saved and wrote
};

// The kernel's id of this boot into Id (Size bytes); "-" where the kernel
// does not tell it.
void BootId(char *Id, size_t Size)
{
  size_t length;
  int error;
  char *text = ReadRegularFile(BootIdFile, 64, length, error);
  size_t n = text ? strcspn(text, "\n") : 0;
  if (n == 0 || n >= Size)
    snprintf(Id, Size, "-");
  else
    snprintf(Id, Size, "%.*s", int(n), text);
  delete[] text;
}

// Reads Text, a note's text, into Note; false where it is no note.
bool ParseNote(const char *Text, tNote &Note)
{
  return sscanf(Text, "boot %63s mode %d autoformat %d width %d height %d wrote %d %d", Note.boot, &Note.mode,
                &Note.hd.autoformat, &Note.hd.width, &Note.hd.height, &Note.hd.wroteWidth, &Note.hd.wroteHeight) == 7 &&
         IsSessionMode(Note.mode);
}

// Removes the note, saying so in one line where it stays.
void RemoveNote()
{
  if (unlink(NotePath) != 0 && errno != ENOENT) {
    printf("Could not remove the session note: %s, errno=%d\n", NotePath, errno);
    fflush(stdout);
  }
}

} // namespace

void SetNoteDirectory(const char *Directory)
{
  NotePath[0] = '\0';
  if (Directory && snprintf(NotePath, sizeof(NotePath), "%s/%s", Directory, NoteName) >= int(sizeof(NotePath)))
    NotePath[0] = '\0';
}

void NoteSession(int Mode)
{
  if (!NotePath[0]) {
    printf("Could not write the session note: no directory for it\n");
    fflush(stdout);
    return;
  }
  char boot[64];
  BootId(boot, sizeof(boot));
  tHdSwitch hd = SavedSwitch();
  char text[256];
  int length =
    snprintf(text, sizeof(text), "boot %s\nmode %d\nautoformat %d\nwidth %d\nheight %d\nwrote %d %d\n", boot, Mode,
             int(hd.autoformat), int(hd.width), int(hd.height), int(hd.wroteWidth), int(hd.wroteHeight));
  if (!ReplaceFile(NotePath, text, size_t(length))) {
    printf("Could not write the session note: %s, errno=%d\n", NotePath, errno);
    fflush(stdout);
  }
}

void ForgetSession()
{
  if (NotePath[0])
    RemoveNote();
}

void RecoverSession()
{
  if (!NotePath[0])
    return;
  size_t length;
  int error;
  char *text = ReadRegularFile(NotePath, MaxNoteSize, length, error);
  if (!text) {
    if (error != ENOENT) {
      printf("Could not read the session note: %s, errno=%d\n", NotePath, error);
      fflush(stdout);
    }
    return;
  }
  tNote note;
  bool parsed = ParseNote(text, note);
  delete[] text;
  char boot[64];
  BootId(boot, sizeof(boot));
  if (!parsed) {
    printf("Could not read the session note: %s, not a note\n", NotePath);
    fflush(stdout);
  }
  else if (strcmp(note.boot, boot) == 0) {
    Execute(StopCommand(note.mode));
    if (RestoreSwitch(note.hd) == eRestoreChanged) {
      printf("HD output changed since the session that did not end: left as it is\n");
      fflush(stdout);
    }
  }
  RemoveNote();
}
