// SPDX-License-Identifier: GPL-2.0-or-later
// What the tests of every folder share: scratch directories that go away,
// whole-file reads and writes, lines of a text, a save killed while it
// writes, a caller to kill, and what a call writes on the standard streams.
#ifndef VURAZIVARU_TESTSUPPORT_TESTSUPPORT_H
#define VURAZIVARU_TESTSUPPORT_TESTSUPPORT_H

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "testsupport/files.h"

// Makes a fresh directory $TMPDIR/Name-XXXXXX (/tmp when TMPDIR is not
// set); its path, or "" and a test failure when that fails.
std::string MakeTempDir(const std::string &Name);
// Removes Path and everything below it; a missing Path is no error.
void RemoveTree(const std::string &Path);

// A fresh directory, removed with its contents when the object goes.
class cTempDir {
private:
  std::string path;
public:
  explicit cTempDir(const std::string &Name = "vz-test") : path(MakeTempDir(Name)) {}
  ~cTempDir() { RemoveTree(path); }
  cTempDir(const cTempDir &) = delete;
  cTempDir &operator=(const cTempDir &) = delete;
  // The directory's path.
  const std::string &Path() const { return path; }
  // Path of the entry Name inside the directory.
  std::string File(const std::string &Name) const { return path + "/" + Name; }
};

// Replaces the file Path by exactly the bytes of Text; a test failure when
// that fails.
void WriteFile(const std::string &Path, const std::string &Text);
// Sorted names of the entries of the directory Path.
std::vector<std::string> ListDir(const std::string &Path);

// Runs Body in a child process that writing a file beyond the limit of
// LimitFileSize ends (SIGXFSZ, without a core file): a save killed while it
// writes.  Whether the child ended so.
bool KilledAtFileSizeLimit(const std::function<void()> &Body);
// Limits the size of every file the process writes to Bytes.
void LimitFileSize(size_t Bytes);

// The inode number of the file Path, its links followed; 0 where there is
// none.
ino_t InodeOf(const std::string &Path);
// What can be read from Fd until its end; closes Fd.
std::string ReadToEnd(int Fd);

// How a child that runs a body of code under KilledAtSystemCall ended.
enum eKilledAt {
  eKilledAtCall,    // killed (SIGKILL) as it entered the system call asked for
  eKilledAtEnded,   // it made fewer system calls and ended by itself
  eKilledAtNoTrace, // the system lets no process trace its child (a test skips then)
  eKilledAtFailed,  // it could not be traced or ended otherwise: a test failure says how
};

// Runs Body in a traced child process and kills it with SIGKILL as it
// enters its Call-th system call (from 1), before the call is made: a
// process killed at any point that the system sees.
eKilledAt KilledAtSystemCall(int Call, const std::function<void()> &Body);

// A lock (flock's Operation) on the file or directory Path, held by
// another process as a mere reader holds it: as the user "nobody" where the
// tests run as the super-user, and until the object goes.
class cReadersLock {
private:
  pid_t pid = -1;
  int release = -1;
  bool held = false;
public:
  cReadersLock(const std::string &Path, int Operation);
  ~cReadersLock();
  cReadersLock(const cReadersLock &) = delete;
  cReadersLock &operator=(const cReadersLock &) = delete;
  // Whether the lock is held; a test failure says why not.
  bool Held() const { return held; }
};

// The entries of the directory Dir, besides Except, that the user "nobody"
// can open for reading (the tests run as the super-user), or, for an
// ordinary user, whose bits let another user read them.
std::vector<std::string> ReadableByOthers(const std::string &Dir, const std::string &Except);

// Starts a caller, a child process that runs Body, tells this process the
// line Body gives ("" where it failed) and then waits until it is killed:
// the starter of something that must not outlive it. Its pid (-1 where no
// child could be made), and the line into Said.
pid_t StartCaller(const std::function<std::string()> &Body, std::string &Said);

// What a call wrote on the process's standard output and error.
struct tCaptured {
  std::string out;
  std::string err;
};

// Sends the process's standard output and error (the descriptors 1 and 2)
// to files that have no name, until Stop. What the C streams still hold in
// their buffers at Stop is not in the result: code that must have flushed
// its lines is seen as the descriptors saw it.
class cCapture {
private:
  int savedOut = -1;
  int savedErr = -1;
  int outFd = -1;
  int errFd = -1;
public:
  cCapture();
  ~cCapture();
  cCapture(const cCapture &) = delete;
  cCapture &operator=(const cCapture &) = delete;
  // What has reached the descriptors so far; ends the capture (the streams
  // are flushed only then, into the files).
  tCaptured Stop();
};

// What Call writes on both descriptors, its unflushed lines left out (see
// cCapture).
tCaptured Capture(const std::function<void()> &Call);
// The same for a call with a result, which goes to Result.
tCaptured Capture(const std::function<int()> &Call, int &Result);
// What Call writes on standard output, flushed at its end: all that a
// reader of the stream would see.
std::string CaptureOut(const std::function<void()> &Call);

#endif
