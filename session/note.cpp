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
// The line of the note that tells whether the stop command has run, with
// its blank; its one digit follows.
const char StoppedLine[] = "\nstopped ";

// The note's path; "" while there is no directory to keep it in.
char NotePath[4096] = "";
// The note of this host's running session, open and locked while it runs;
// -1 while there is none.
int NoteFd = -1;
// Where the digit of the note's stopped line is in its file.
off_t StoppedAt = 0;

// What a note holds.
struct tNote {
  char boot[64];   // the kernel's boot id when it was written, "-" where there is none
  int32_t mode;    // the session's mode
  int32_t stopped; // 1 once its stop command has run, else 0
  tHdSwitch hd;    // what the switch out of auto-format saved and wrote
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
  p = Field(p, "stopped", 0, 1, '\n', Note.stopped);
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

// Marks the note open as Fd, whose stopped digit is at Offset: its stop
// command has run.
void MarkStopped(int Fd, off_t Offset)
{
  if (pwrite(Fd, "1", 1, Offset) != 1)
    NoteLine("Could not write the session note", errno);
}

} // namespace

void SetNoteDirectory(const char *Directory)
{
  NotePath[0] = '\0';
  if (Directory && snprintf(NotePath, sizeof(NotePath), "%s/%s", Directory, NoteName) >= int(sizeof(NotePath)))
    NotePath[0] = '\0';
}

void NoteSession(int Mode, const tHdSwitch &Switch)
{
  if (!NotePath[0]) {
    printf("Could not write the session note: no directory for it\n");
    fflush(stdout);
    return;
  }
  char text[256];
  int head = snprintf(text, sizeof(text), "boot %s\nmode %d%s", BootId(), Mode, StoppedLine);
  int length = head + snprintf(text + head, sizeof(text) - size_t(head),
                               "0\nautoformat %d\nwidth %d\nheight %d\nwrote %d %d\n", int(Switch.autoformat),
                               int(Switch.width), int(Switch.height), int(Switch.wroteWidth), int(Switch.wroteHeight));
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
  if (ftruncate(fd, 0) != 0 || pwrite(fd, text, size_t(length), 0) != length) {
    NoteLine("Could not write the session note", errno);
    RemoveNote();
    close(fd);
    return;
  }
  NoteFd = fd;
  StoppedAt = head;
}

void NoteStopped()
{
  if (NoteFd >= 0)
    MarkStopped(NoteFd, StoppedAt);
}

void ForgetSession()
{
  if (NoteFd < 0)
    return;
  RemoveNote();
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
  size_t length;
  int error;
  char *text = ReadOpenFile(fd, MaxNoteSize, length, error);
  bool read = text != NULL;
  tNote note;
  bool parsed = read && strlen(text) == length && ParseNote(text, note);
  const char *stopped = read ? strstr(text, StoppedLine) : NULL;
  off_t stoppedAt = stopped ? off_t(stopped - text) + off_t(sizeof(StoppedLine)) - 1 : 0;
  delete[] text;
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
  else if (strcmp(note.boot, BootId()) == 0) {
    if (!note.stopped) {
      Execute(StopCommand(note.mode));
      MarkStopped(fd, stoppedAt);
    }
    switch (RestoreSwitch(note.hd)) {
      case eRestoreNoArea:
        keep = true;
        NoteLine("HD output not reached, the session note stays for the next start", 0);
        break;
      case eRestoreChanged: printf("HD output changed since the session that did not end: left as it is\n"); break;
      case eRestored:
      case eRestoreAlready: break;
    }
  }
  fflush(stdout);
  if (!keep)
    RemoveNote();
  close(fd);
}
