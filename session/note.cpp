// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/note.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "session/execute.h"
#include "session/modes.h"
#include "sysconfig/readfile.h"

namespace {

// The note's file name in its directory.
const char NoteName[] = "running-session";
// Where the kernel tells the id of this boot, which is new at every boot.
const char BootIdFile[] = "/proc/sys/kernel/random/boot_id";
// The largest note read: a few short lines.
const size_t MaxNoteSize = 512;
// The largest width or height a note tells; -1 is "nothing saved".
const long MaxSize = 16384;
// The line of the note that tells how far its session has come, with its
// blank; its one digit, an eNoteStage, follows.
const char StageLine[] = "\nstage ";

// How far the session of a note has come.
enum eNoteStage {
  eStageRunning = 0, // started: the start command, the switch and the session's programs
  eStageStopped = 1, // its stop command has run
  eStageEnded = 2    // ended: the HD output is given back; the note tells of no session
};

// The note's path; "" while there is no directory to keep it in.
char NotePath[4096] = "";
// The note of this host's running session, open and locked while it runs;
// -1 while there is none.
int NoteFd = -1;
// Where the digit of the note's stage line is in its file.
off_t StageAt = 0;
// A switch that saved nothing.
const tHdSwitch Nothing = { -1, -1, -1, -1, -1 };
// What the switch of a note that must stay saved, found by OpenNote;
// Nothing where there is none.
tHdSwitch Kept = Nothing;
// What the switch of the running session's note saved.
tHdSwitch NoteSwitch = Nothing;

// What a note holds.
struct tNote {
  char boot[64]; // the kernel's boot id when it was written, "-" where there is none
  int32_t mode;  // the session's mode
  int32_t stage; // how far the session has come: an eNoteStage
  tHdSwitch hd;  // what the switch out of auto-format saved and wrote
};

// The kernel's id of this boot, "-" where the kernel does not tell it; read
// once, as it stays the same until the next boot.
const char *BootId()
{
  static char id[64] = "";
  if (!id[0]) {
    size_t length;
    int error;
    char *text = ReadRegularFile(BootIdFile, 64, length, error);
    size_t n = text ? strcspn(text, "\n") : 0;
    if (n == 0 || n >= sizeof(id))
      snprintf(id, sizeof(id), "-");
    else
      snprintf(id, sizeof(id), "%.*s", int(n), text);
    delete[] text;
  }
  return id;
}

// Reads the line "NAME NUMBER" at Text, or only "NUMBER" where Name is "",
// ended by End, into Value where the number is decimal and lies in Min to
// Max; what follows End, or null (also where Text is null).
//   "mode 1\n..." with Name "mode" gives 1;   "mode 99999999999\n", "mode +1\n",
//   "mode 1 \n", "mode \n": null.
const char *Field(const char *Text, const char *Name, long Min, long Max, char End, int32_t &Value)
{
  size_t n = strlen(Name);
  if (!Text || strncmp(Text, Name, n) != 0)
    return NULL;
  Text += n;
  if (n && *Text++ != ' ')
    return NULL;
  if (*Text != '-' && (*Text < '0' || *Text > '9'))
    return NULL;
  char *end;
  errno = 0;
  long v = strtol(Text, &end, 10);
  if (errno != 0 || v < Min || v > Max || *end != End)
    return NULL;
  Value = int32_t(v);
  return end + 1;
}

// Reads Text, a note's text, into Note; false where it is no note.
bool ParseNote(const char *Text, tNote &Note)
{
  if (strncmp(Text, "boot ", 5) != 0)
    return false;
  Text += 5;
  size_t n = strcspn(Text, " \n");
  if (n == 0 || n >= sizeof(Note.boot) || Text[n] != '\n')
    return false;
  snprintf(Note.boot, sizeof(Note.boot), "%.*s", int(n), Text);
  const char *p = Field(Text + n + 1, "mode", 0, INT_MAX, '\n', Note.mode);
  p = Field(p, "stage", eStageRunning, eStageEnded, '\n', Note.stage);
  p = Field(p, "autoformat", INT_MIN, INT_MAX, '\n', Note.hd.autoformat);
  p = Field(p, "width", -1, MaxSize, '\n', Note.hd.width);
  p = Field(p, "height", -1, MaxSize, '\n', Note.hd.height);
  p = Field(p, "wrote", -1, MaxSize, ' ', Note.hd.wroteWidth);
  p = Field(p, "", -1, MaxSize, '\n', Note.hd.wroteHeight);
  return p && *p == '\0' && IsSessionMode(Note.mode);
}

// One line about the note on standard output: Text, then its path and
// Error's number where Error is not 0.
void NoteLine(const char *Text, int Error)
{
  if (Error)
    printf("%s: %s, errno=%d\n", Text, NotePath, Error);
  else
    printf("%s: %s\n", Text, NotePath);
  fflush(stdout);
}

// Removes the note, saying so in one line where it stays.
void RemoveNote()
{
  if (unlink(NotePath) != 0 && errno != ENOENT)
    NoteLine("Could not remove the session note", errno);
}

// Marks the note open as Fd, whose stage digit is at Offset, with Stage.
void MarkStage(int Fd, off_t Offset, eNoteStage Stage)
{
  char digit = char('0' + Stage);
  if (pwrite(Fd, &digit, 1, Offset) != 1)
    NoteLine("Could not write the session note", errno);
}

// Puts right what the note open as Fd, which this process has locked,
// tells of a session whose host has gone, as RecoverSession says. True where
// the note must stay: then what its switch saved is in Saved.
bool PutRight(int Fd, tHdSwitch &Saved)
{
  size_t length;
  int error;
  char *text = ReadOpenFile(Fd, MaxNoteSize, length, error);
  bool read = text != NULL;
  tNote note;
  bool parsed = read && strlen(text) == length && ParseNote(text, note);
  const char *stage = read ? strstr(text, StageLine) : NULL;
  off_t stageAt = stage ? off_t(stage - text) + off_t(sizeof(StageLine)) - 1 : 0;
  delete[] text;
  Saved = Nothing;
  // A note that cannot be read stays, as it was found.
  bool keep = !read;
  if (!read)
    NoteLine("Could not read the session note", error);
  else if (!parsed && length > 0)
    printf("Could not read the session note: %s, not a note\n", NotePath);
  else if (!parsed) {
    // A host killed between making the note and writing it, before it
    // touched anything: nothing to put right.
  }
  else if (note.stage != eStageEnded && strcmp(note.boot, BootId()) == 0) {
    if (note.stage == eStageRunning) {
      Execute(StopCommand(note.mode));
      MarkStage(Fd, stageAt, eStageStopped);
    }
    switch (RestoreSwitch(note.hd)) {
      case eRestoreNoArea:
        keep = true;
        Saved = note.hd;
        NoteLine("HD output not reached, the session note stays for the next start", 0);
        break;
      case eRestoreChanged: printf("HD output changed since the session that did not end: left as it is\n"); break;
      case eRestored:
      case eRestoreAlready: break;
    }
  }
  fflush(stdout);
  return keep;
}

} // namespace

void SetNoteDirectory(const char *Directory)
{
  NotePath[0] = '\0';
  if (Directory && snprintf(NotePath, sizeof(NotePath), "%s/%s", Directory, NoteName) >= int(sizeof(NotePath)))
    NotePath[0] = '\0';
}

void OpenNote()
{
  if (!NotePath[0]) {
    printf("Could not write the session note: no directory for it\n");
    fflush(stdout);
    return;
  }
  // Close-on-exec: a program that the session starts must not keep the
  // lock once the host has gone. The lock never waits: a note that another
  // host's live session holds is that session's.
  int fd = open(NotePath, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    NoteLine("Could not write the session note", errno);
    if (fd >= 0)
      close(fd);
    return;
  }
  // What a note that must stay tells goes on in this session's note.
  PutRight(fd, Kept);
  NoteFd = fd;
}

void NoteSession(int Mode, const tHdSwitch &Switch)
{
  if (NoteFd < 0)
    return;
  NoteSwitch = Switch.autoformat >= 0 ? Switch : Kept;
  const tHdSwitch &hd = NoteSwitch;
  char text[256];
  int head = snprintf(text, sizeof(text), "boot %s\nmode %d%s", BootId(), Mode, StageLine);
  int length =
    head + snprintf(text + head, sizeof(text) - size_t(head), "0\nautoformat %d\nwidth %d\nheight %d\nwrote %d %d\n",
                    int(hd.autoformat), int(hd.width), int(hd.height), int(hd.wroteWidth), int(hd.wroteHeight));
  // The text goes over what an earlier session left, and only a longer
  // one's end is cut: on ext4 a file made, emptied or removed at every
  // session costs a hundred times what the rest of its own work does.
  if (pwrite(NoteFd, text, size_t(length), 0) != length || ftruncate(NoteFd, length) != 0) {
    NoteLine("Could not write the session note", errno);
    RemoveNote();
    close(NoteFd);
    NoteFd = -1;
    return;
  }
  StageAt = head;
}

void NoteStopped()
{
  if (NoteFd >= 0)
    MarkStage(NoteFd, StageAt, eStageStopped);
}

void ForgetSession()
{
  if (NoteFd < 0)
    return;
  // The session's end has given back what its own switch saved; what a
  // note that had to stay tells is given back here, or still stays.
  bool stays = RestoreSwitch(NoteSwitch) == eRestoreNoArea;
  MarkStage(NoteFd, StageAt, stays ? eStageStopped : eStageEnded);
  close(NoteFd);
  NoteFd = -1;
}

void RecoverSession()
{
  if (!NotePath[0])
    return;
  int fd = open(NotePath, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT)
      NoteLine("Could not read the session note", errno);
    return;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK)
      NoteLine("Session note of a running session left alone", 0);
    else
      NoteLine("Could not read the session note", errno);
    close(fd);
    return;
  }
  tHdSwitch kept;
  if (!PutRight(fd, kept))
    RemoveNote();
  close(fd);
}
