// SPDX-License-Identifier: GPL-2.0-or-later
#include "testsupport/testsupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testsupport/files.h"

// Gives tests scratch directories, checks on files, children that are limited, traced or kept
// waiting, and captures of standard output and error. Helpers that fork flush the stdio buffers
// first, so that a child holds no copy of pending text that it could write a second time. The
// children report through an exit status, a signal or a pipe. A capture runs from cCapture's
// constructor to Stop, which the destructor calls too.
std::string MakeTempDir(const std::string &Name)
{
  const char *base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + Name + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    ADD_FAILURE() << "cannot make a directory from " << pattern;
    return "";
  }
  return buffer.data();
}

void RemoveTree(const std::string &Path)
{
  std::error_code ignored;
  // MakeTempDir returns an empty path when it fails, so that is accepted here and removes nothing.
  if (!Path.empty())
    std::filesystem::remove_all(Path, ignored);
}

void WriteFile(const std::string &Path, const std::string &Text)
{
  if (!WriteWholeFile(Path, Text))
    ADD_FAILURE() << "cannot write " << Path;
}

std::vector<std::string> ListDir(const std::string &Path)
{
  std::vector<std::string> names;
  std::error_code error;
  // With the error code given, a directory that cannot be opened yields an empty list instead of
  // an exception. The order of entries is unspecified, hence the sort below.
  for (const auto &entry : std::filesystem::directory_iterator(Path, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs Body in a child and expects SIGXFSZ to end it. No limit is set here, so Body has to run
// under one, as LimitFileSize sets; a Body that returns exits with 0, which is a test failure.
bool KilledAtFileSizeLimit(const std::function<void()> &Body)
{
  fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "cannot fork";
    return false;
  }
  if (pid == 0) {
    struct rlimit none = { 0, 0 };
    setrlimit(RLIMIT_CORE, &none);
    // An ignored SIGXFSZ would be inherited over fork, and a write past the limit would then fail
    // with EFBIG instead of ending the child.
    signal(SIGXFSZ, SIG_DFL);
    Body();
    _exit(0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid)
    return false;
  bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
  if (!killed)
    ADD_FAILURE() << "the child was not ended by the file size limit: status " << status;
  return killed;
}

void LimitFileSize(size_t Bytes)
{
  struct rlimit limit;
  getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit changes, so the process can raise it again up to the hard one. It holds
  // for the whole process and the children it forks later.
  limit.rlim_cur = rlim_t(Bytes);
  setrlimit(RLIMIT_FSIZE, &limit);
}

// 0 stands for a path that stat cannot reach, so two missing files compare equal. Symbolic links
// are followed.
ino_t InodeOf(const std::string &Path)
{
  struct stat st;
  return stat(Path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Takes over Fd and closes it. On a pipe it blocks until every write end is closed, the caller's
// own included.
std::string ReadToEnd(int Fd)
{
  std::string data;
  char buffer[4096];
  ssize_t n;
  while ((n = read(Fd, buffer, sizeof(buffer))) > 0)
    data.append(buffer, size_t(n));
  close(Fd);
  return data;
}

// Runs Body in a traced child and kills it as it enters the system call numbered Call, counted
// from 1 after the child's first stop. With Call 2 the stops are entry, exit, entry, and the kill
// comes at the third. A child that exits with 0 before that gives eKilledAtEnded.
eKilledAt KilledAtSystemCall(int Call, const std::function<void()> &Body)
{
  fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "cannot fork";
    return eKilledAtFailed;
  }
  if (pid == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
      _exit(3);
    // Stops the child until the parent has set its options. This SIGSTOP is not passed on, since
    // signal starts at 0 in the loop.
    raise(SIGSTOP);
    Body();
    _exit(0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 3)
    return eKilledAtNoTrace;
  // TRACESYSGOOD sets bit 0x80 in the stop signal of a system call, which tells it from a real
  // SIGTRAP. EXITKILL ends the child if the tracer goes away.
  if (!WIFSTOPPED(status) || ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "cannot trace the child: status " << status;
    return eKilledAtFailed;
  }
  // Stops at a system call come in pairs, its entry and its exit; any other
  // stop is a signal, which the child gets.
  int entered = 0, signal = 0;
  bool inCall = false;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, signal) != 0 || waitpid(pid, &status, 0) != pid)
      break;
    signal = 0;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return eKilledAtEnded;
      ADD_FAILURE() << "the traced child ended with status " << status;
      return eKilledAtFailed;
    }
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);
      continue;
    }
    inCall = !inCall;
    if (inCall && ++entered == Call) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return eKilledAtCall;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  ADD_FAILURE() << "lost the traced child: status " << status;
  return eKilledAtFailed;
}

// A child takes the lock and keeps it until the destructor closes the write end of hold. The byte
// on ready says that the lock is held, so the constructor returns only once the child has it or
// has failed.
cReadersLock::cReadersLock(const std::string &Path, int Operation)
{
  int ready[2], hold[2];
  if (pipe(ready) != 0 || pipe(hold) != 0) {
    ADD_FAILURE() << "cannot make a pipe";
    return;
  }
  fflush(nullptr);
  pid = fork();
  if (pid == 0) {
    close(ready[0]);
    close(hold[1]);
    // The group goes first, because after setuid the process may no longer change it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      _exit(3);
    int fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || flock(fd, Operation | LOCK_NB) != 0)
      _exit(4);
    (void)!write(ready[1], "r", 1);
    char byte;
    (void)!read(hold[0], &byte, 1); // until the other end closes
    _exit(0);
  }
  // With the parent's copy closed, a child that exits without the lock gives end of file on ready,
  // so the read below cannot hang.
  close(ready[1]);
  close(hold[0]);
  release = hold[1];
  char byte = 0;
  held = pid > 0 && read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  if (!held)
    ADD_FAILURE() << "the reader could not lock " << Path;
}

cReadersLock::~cReadersLock()
{
  if (release >= 0)
    close(release);
  int status = 0;
  // Waiting for the child makes sure its lock is gone on return. A child that never got the lock
  // was already reported by the constructor.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && held && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
    ADD_FAILURE() << "the reader ended with status " << status;
}

std::vector<std::string> ReadableByOthers(const std::string &Dir, const std::string &Except)
{
  std::vector<std::string> readable;
  for (const std::string &name : ListDir(Dir)) {
    std::string path = Dir + "/" + name;
    struct stat st;
    if (name == Except || lstat(path.c_str(), &st) != 0)
      continue;
    if (geteuid() != 0) {
      // Without root the mode bits decide, for the group as well as for others: 0640 & 044 is 040
      // and is listed, 0600 gives 0 and is not. Root has a child try a real open instead.
      if (st.st_mode & 044)
        readable.push_back(name);
      continue;
    }
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0)
        _exit(2);
      // O_NONBLOCK keeps the open of a FIFO without a writer from blocking.
      int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      _exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
      ADD_FAILURE() << "cannot try " << path << " as nobody: status " << status;
    else if (WEXITSTATUS(status) == 0)
      readable.push_back(name);
  }
  return readable;
}

namespace {

// A new file that has no name, open for reading and writing; -1 and a test
// failure where none can be made.
int NamelessFile()
{
  std::string name = MakeTempDir("vz-capture");
  if (name.empty())
    return -1;
  std::string file = name + "/stream";
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  RemoveTree(name); // the open file stays readable through fd
  if (fd < 0)
    ADD_FAILURE() << "cannot make a file for a capture in " << name;
  return fd;
}

// All that was written to the open file Fd.
std::string ReadAll(int Fd)
{
  std::string content;
  char buffer[4096];
  ssize_t n;
  // pread leaves the file offset alone, which Fd shares with the stream redirected to it by dup2.
  // For 5000 bytes it reads 4096 at 0, 904 at 4096 and nothing at 5000.
  for (off_t at = 0; (n = pread(Fd, buffer, sizeof(buffer), at)) > 0; at += n)
    content.append(buffer, size_t(n));
  return content;
}

} // namespace

cCapture::cCapture()
{
  // Text printed before the capture still goes to the real streams.
  fflush(stdout);
  fflush(stderr);
  outFd = NamelessFile();
  errFd = NamelessFile();
  if (outFd < 0 || errFd < 0)
    return;
  savedOut = dup(STDOUT_FILENO);
  savedErr = dup(STDERR_FILENO);
  dup2(outFd, STDOUT_FILENO);
  dup2(errFd, STDERR_FILENO);
}

cCapture::~cCapture()
{
  Stop();
}

tCaptured cCapture::Stop()
{
  tCaptured result;
  if (outFd >= 0 && errFd >= 0) {
    result.out = ReadAll(outFd);
    result.err = ReadAll(errFd);
  }
  if (savedOut >= 0) {
    // What the streams held goes into the files, not to the real ones.
    fflush(stdout);
    fflush(stderr);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    savedOut = savedErr = -1;
  }
  if (outFd >= 0)
    close(outFd);
  if (errFd >= 0)
    close(errFd);
  // With the descriptors at -1 a second Stop, such as the destructor's after Capture, changes
  // nothing and returns empty texts.
  outFd = errFd = -1;
  return result;
}

tCaptured Capture(const std::function<void()> &Call)
{
  // If Call throws, the destructor still puts the real streams back.
  cCapture capture;
  Call();
  return capture.Stop();
}

tCaptured Capture(const std::function<int()> &Call, int &Result)
{
  return Capture([&] { Result = Call(); });
}

std::string CaptureOut(const std::function<void()> &Call)
{
  return Capture([&] {
           Call();
           fflush(stdout);
         })
    .out;
}

// Returns while the child still runs: it pauses for good after its line, so the caller has to kill
// it and wait for it. Said stays empty if Body ends the child before the line is written.
pid_t StartCaller(const std::function<std::string()> &Body, std::string &Said)
{
  Said.clear();
  int line[2];
  if (pipe(line) != 0)
    return -1;
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(line[0]);
    std::string said = Body() + "\n";
    (void)!write(line[1], said.data(), said.size());
    for (;;)
      pause();
  }
  close(line[1]);
  char c;
  // The line feed ends the reading, as the child keeps its write end open and no end of file would
  // come.
  while (pid > 0 && read(line[0], &c, 1) == 1 && c != '\n')
    Said += c;
  close(line[0]);
  return pid;
}
