// SPDX-License-Identifier: GPL-2.0-or-later
//
// Saving when the system refuses: the file size limit, a full file system,
// no inode left for the new file, a file that must be rewritten in place on
// a full disk: each must return false with the write message, keep the old
// file byte for byte under every name and leave no new file behind.  A file
// that can be written but not replaced, because of how things are mounted:
// it is rewritten in place, as a plain open for writing would.  And saves that run at once, in pid
// namespaces of their own, each loading, changing and saving the same file:
// none of them fails, none reads a partial file, and no entry is lost.
//
// The cases run in a child process: the file size limit, the mounts and the
// namespaces must not reach the rest of the tests.  They need a private mount
// namespace (and one of pids); where the system does not grant one, those
// cases are skipped.

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "sysconfig/sysconfig.h"
#include "sysconfig/tests/testutil.h"
#include "testsupport/testsupport.h"

using namespace vztest;

namespace {

// What a child saw of one save.
struct tOutcome {
  bool skipped = false;           // the child could not set the case up
  std::string why;                // why it could not
  bool result = true;             // what SaveFile() returned
  std::string out;                // what SaveFile() wrote to stdout
  std::string after;              // the file's bytes afterwards
  std::vector<std::string> names; // the directory's entries afterwards
};

// Appends Text to Data, preceded by its length.
void Put(std::string &Data, const std::string &Text)
{
  Data += std::to_string(Text.size()) + ":" + Text;
}

// Takes the next text that Put() wrote from Data at Pos.
std::string Take(const std::string &Data, size_t &Pos)
{
  size_t colon = Data.find(':', Pos);
  if (colon == std::string::npos)
    return "";
  size_t length = std::stoul(Data.substr(Pos, colon - Pos));
  Pos = colon + 1 + length;
  return Data.substr(colon + 1, length);
}

std::string Serialize(const tOutcome &o)
{
  std::string data;
  Put(data, o.skipped ? "1" : "0");
  Put(data, o.why);
  Put(data, o.result ? "1" : "0");
  Put(data, o.out);
  Put(data, o.after);
  for (const std::string &n : o.names)
    Put(data, n);
  return data;
}

tOutcome Deserialize(const std::string &Data)
{
  tOutcome o;
  size_t pos = 0;
  o.skipped = Take(Data, pos) == "1";
  o.why = Take(Data, pos);
  o.result = Take(Data, pos) == "1";
  o.out = Take(Data, pos);
  o.after = Take(Data, pos);
  while (pos < Data.size())
    o.names.push_back(Take(Data, pos));
  return o;
}

// Runs Body in a child process and hands back what it saw.
tOutcome RunInChild(const std::function<void(tOutcome &)> &Body)
{
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    tOutcome o;
    Body(o);
    std::string data = Serialize(o);
    for (size_t done = 0; done < data.size();) {
      ssize_t n = write(fds[1], data.data() + done, data.size() - done);
      if (n <= 0)
        _exit(2);
      done += size_t(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string data = ReadToEnd(fds[0]);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return Deserialize(data);
}

// Marks o as skipped because of Call, from errno.
bool Skip(tOutcome &o, const char *Call)
{
  o.skipped = true;
  o.why = std::string(Call) + " not permitted here: " + strerror(errno);
  return false;
}

// Gives the child a mount namespace of its own.
bool PrivateMounts(tOutcome &o)
{
  o.why = EnterNamespaces(CLONE_NEWNS);
  o.skipped = !o.why.empty();
  return !o.skipped;
}

// Mounts a tmpfs with Options on Dir, in a mount namespace of its own.
bool PrivateTmpfs(const std::string &Dir, const char *Options, tOutcome &o)
{
  if (!PrivateMounts(o))
    return false;
  if (mount("vz-test", Dir.c_str(), "tmpfs", 0, Options) != 0)
    return Skip(o, "mount(tmpfs)");
  return true;
}

// Writes zeros to the file Path until the file system is full.
void FillUp(const std::string &Path)
{
  FILE *file = fopen(Path.c_str(), "w");
  if (!file)
    return;
  static const char zeros[4096] = {};
  while (fwrite(zeros, 1, sizeof(zeros), file) == sizeof(zeros) && fflush(file) == 0)
    ;
  fclose(file);
}

// The old file's content in each case.
const std::string OldContent = "# old\nPROXY_IP=\"10.0.0.1\"\nUSE_PROXY=\"no\"\n";

// Loads the file Path, changes the table so that it needs about 10 kB (more
// than the old file, and more than a page: more than a full file system has
// left), saves under the conditions that Setup makes, and
// records what happened.
void ChangeAndSave(
  const std::string &Dir, const std::string &Path, tOutcome &o, const std::function<void()> &Setup = [] {})
{
  Sysconfig config;
  config.LoadFile(Path.c_str());
  config.SetVariable("USE_PROXY", "yes");
  for (int i = 0; i < 300; i++)
    config.addVariable(("NAME_" + std::to_string(i)).c_str(), "a value of some length");
  Setup();
  o.out = CaptureOut([&] { o.result = config.SaveFile(); });
  o.after = ReadFile(Path);
  o.names = ListDir(Dir);
}

// Makes empty files in Dir until the file system has no inode left.
void UseUpInodes(const std::string &Dir)
{
  for (int i = 0; i < 100000; i++) {
    FILE *file = fopen((Dir + "/inode" + std::to_string(i)).c_str(), "w");
    if (!file)
      return;
    fclose(file);
  }
}

// A limit on the size of every file this process writes.
void FileSizeLimit()
{
  signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
  LimitFileSize(512);
}

// One way the system refuses a save: where the old file lies, what stands
// beside it, and what the save must report.
struct tFailureCase {
  const char *name;
  const char *tmpfs; // options of a tmpfs mounted for the case, null for none
  const char
    *secondName;      // a second name (hard link) of the old file, which keeps it from being replaced; null for none
  bool noInodes;      // files made until the file system has no inode left
  const char *filler; // a file written until the file system is full, null for none
  bool sizeLimit;     // the saving process may write no file beyond 512 bytes
  int error;          // the errno of the message
  std::vector<std::string> names; // the directory's entries afterwards, besides "inode*" fillers
};

void PrintTo(const tFailureCase &c, std::ostream *Out)
{
  *Out << c.name;
}

// Makes the old file Path and what stands beside it in Dir as the case c
// says; false where that cannot be done.
bool Prepare(const tFailureCase &c, const std::string &Dir, const std::string &Path)
{
  WriteFile(Path, OldContent);
  if (c.secondName && link(Path.c_str(), (Dir + "/" + c.secondName).c_str()) != 0)
    return false;
  if (c.noInodes)
    UseUpInodes(Dir);
  if (c.filler)
    FillUp(Dir + "/" + c.filler);
  return true;
}

const tFailureCase FailureCases[] = {
  { "WritePastTheFileSizeLimit", nullptr, nullptr, false, nullptr, true, EFBIG, { "sysconfig" } },
  { "FullFileSystem", "size=64k,mode=0755", nullptr, false, "filler", false, ENOSPC, { "filler", "sysconfig" } },
  { "NoInodeForTheNewFile", "size=64k,nr_inodes=2,mode=0755", nullptr, false, nullptr, false, ENOSPC, { "sysconfig" } },
  // The last inode's file takes what room is left.
  { "NoInodeAndNoRoom", "size=64k,nr_inodes=16,mode=0755", nullptr, true, "inode0", false, ENOSPC, { "sysconfig" } },
  { "FullFileSystemAndASecondName",
    "size=64k,mode=0755",
    "sysconfig.orig",
    false,
    "filler",
    false,
    ENOSPC,
    { "filler", "sysconfig", "sysconfig.orig" } },
};

class SysconfigSaveFailure : public testing::TestWithParam<tFailureCase> {};

TEST_P(SysconfigSaveFailure, IsReportedAndLeavesTheFileAsItWasUnderEveryName)
{
  const tFailureCase &c = GetParam();
  cTempDir dir;
  std::string fs = dir.File("fs");
  ASSERT_EQ(mkdir(fs.c_str(), 0755), 0);
  std::string path = fs + "/sysconfig";
  tOutcome o = RunInChild([&](tOutcome &Seen) {
    if (c.tmpfs && !PrivateTmpfs(fs, c.tmpfs, Seen))
      return;
    if (!Prepare(c, fs, path)) {
      if (!Seen.skipped)
        Seen.out = "the case could not be made";
      return;
    }
    ChangeAndSave(fs, path, Seen, [&] {
      if (c.sizeLimit)
        FileSizeLimit();
    });
    // Every name of the old file still shows the old content.
    for (const std::string &n : Seen.names) {
      if (n != "filler" && n.rfind("inode", 0) != 0 && ReadFile(fs + "/" + n) != OldContent)
        Seen.out += n + " changed\n";
    }
  });
  if (o.skipped)
    GTEST_SKIP() << o.why;
  std::vector<std::string> names;
  for (const std::string &n : o.names) {
    if (n.rfind("inode", 0) != 0)
      names.push_back(n);
  }
  EXPECT_FALSE(o.result);
  EXPECT_EQ(o.out, "Could not write file: " + path + ", errno=" + std::to_string(c.error) + "\n");
  EXPECT_EQ(o.after, OldContent);
  EXPECT_EQ(names, c.names) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(Causes, SysconfigSaveFailure, testing::ValuesIn(FailureCases),
                         [](const testing::TestParamInfo<tFailureCase> &Info) { return std::string(Info.param.name); });

// A file that can be opened for writing where no new file can take its
// place, because of how things are mounted: Make sets it up at Path in Dir,
// in a mount namespace of the child's own.
struct tMountedCase {
  const char *name;
  std::function<bool(const std::string &Dir, const std::string &Path, tOutcome &o)> make;
  std::vector<std::string> names; // the directory's entries afterwards
};

void PrintTo(const tMountedCase &c, std::ostream *Out)
{
  *Out << c.name;
}

// Mounts From over To.
bool Bind(const std::string &From, const std::string &To, tOutcome &o)
{
  return mount(From.c_str(), To.c_str(), nullptr, MS_BIND, nullptr) == 0 || Skip(o, "mount(MS_BIND)");
}

const tMountedCase MountedCases[] = {
  // The rename is refused (EBUSY).
  { "AnotherFileMountedOverTheName",
    [](const std::string &Dir, const std::string &Path, tOutcome &o) {
      WriteFile(Path, "hidden by the mount\n");
      WriteFile(Dir + "/shown", OldContent);
      return PrivateMounts(o) && Bind(Dir + "/shown", Path, o);
    },
    { "shown", "sysconfig" } },
  { "TheFileMountedOverItself",
    [](const std::string &, const std::string &Path, tOutcome &o) {
      WriteFile(Path, OldContent);
      return PrivateMounts(o) && Bind(Path, Path, o);
    },
    { "sysconfig" } },
  // No new file can be made (EROFS): a box's read-only /etc with a writable
  // file mounted from another partition.
  { "ReadOnlyDirectoryWithTheFileMountedWritable",
    [](const std::string &Dir, const std::string &Path, tOutcome &o) {
      if (!PrivateTmpfs(Dir, "size=1m,mode=0755", o))
        return false;
      WriteFile(Path, OldContent);
      if (!Bind(Path, Path, o))
        return false;
      if (mount(nullptr, Dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return Skip(o, "mount(MS_REMOUNT | MS_RDONLY)");
      return access(Dir.c_str(), W_OK) != 0 && errno == EROFS;
    },
    { "sysconfig" } },
};

class SysconfigSaveMounted : public testing::TestWithParam<tMountedCase> {};

TEST_P(SysconfigSaveMounted, RewritesTheFileInPlaceAsAPlainOpenWould)
{
  const tMountedCase &c = GetParam();
  cTempDir dir;
  // What the same change gives where nothing is mounted.
  std::string plain = dir.File("plain");
  WriteFile(plain, OldContent);
  tOutcome expected;
  ChangeAndSave(dir.Path(), plain, expected);
  ASSERT_TRUE(expected.result) << expected.out;

  std::string fs = dir.File("fs");
  ASSERT_EQ(mkdir(fs.c_str(), 0755), 0);
  std::string path = fs + "/sysconfig";
  tOutcome o = RunInChild([&](tOutcome &Seen) {
    if (!c.make(fs, path, Seen)) {
      if (!Seen.skipped)
        Seen.out = "the case could not be made";
      return;
    }
    ChangeAndSave(fs, path, Seen);
  });
  if (o.skipped)
    GTEST_SKIP() << o.why;
  EXPECT_TRUE(o.result);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.after, expected.after);
  EXPECT_EQ(o.names, c.names) << "nothing left beside the file";
}

INSTANTIATE_TEST_SUITE_P(Mounts, SysconfigSaveMounted, testing::ValuesIn(MountedCases),
                         [](const testing::TestParamInfo<tMountedCase> &Info) { return std::string(Info.param.name); });

// A loop of sessions that each load the file, change their own entry and
// save, Rounds times.  False, with the reason in Why, at the first save that
// fails or load that misses one of the file's Kept entries.
bool SaveLoop(const std::string &Path, const std::string &Own, int Kept, int Rounds, std::string &Why)
{
  for (int round = 0; round < Rounds; round++) {
    Sysconfig config;
    std::string out = CaptureOut([&] { config.LoadFile(Path.c_str()); });
    for (int i = 0; i < Kept; i++) {
      if (!Sysconfig::GetVariable(("NAME_" + std::to_string(i)).c_str())) {
        Why = Own + ": round " + std::to_string(round) + " read a file without NAME_" + std::to_string(i) + " " + out;
        return false;
      }
    }
    config.SetVariable(Own.c_str(), std::to_string(round).c_str());
    bool saved = false;
    out = CaptureOut([&] { saved = config.SaveFile(); });
    if (!saved) {
      Why = Own + ": round " + std::to_string(round) + ": " + out;
      return false;
    }
  }
  return true;
}

// Starts a process that runs Body and exits 0 when it gives true; with
// OwnPids, in a pid namespace of its own, where the others' pids mean
// nothing.  Its pid (the namespace's first process's parent, which passes
// its status on), or -1 with errno.
pid_t StartLoop(bool OwnPids, int Report, const std::function<bool(std::string &)> &Body)
{
  fflush(nullptr);
  pid_t pid = fork();
  if (pid != 0)
    return pid;
  auto run = [&] {
    std::string why;
    bool ok = Body(why);
    if (!ok)
      (void)!write(Report, (why + "\n").data(), why.size() + 1);
    _exit(ok ? 0 : 1);
  };
  if (!OwnPids)
    run();
  if (unshare(CLONE_NEWPID) != 0)
    _exit(3);
  pid_t inner = fork();
  if (inner == 0)
    run();
  int status = 0;
  if (inner < 0 || waitpid(inner, &status, 0) != inner)
    _exit(4);
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 5);
}

TEST(SysconfigConcurrentSaves, AcrossPidNamespacesKeepEveryEntryAndNeverShowAPartialFile)
{
  cTempDir dir;
  std::string fs = dir.File("fs");
  ASSERT_EQ(mkdir(fs.c_str(), 0755), 0);
  std::string path = fs + "/sysconfig";
  const int kept = 50;
  tOutcome o = RunInChild([&](tOutcome &Seen) {
    if (!PrivateTmpfs(fs, "size=16m,mode=0755", Seen))
      return;
    std::string content;
    for (int i = 0; i < kept; i++)
      content += "NAME_" + std::to_string(i) + "=\"a value of some length, " + std::to_string(i) + "\"\n";
    WriteFile(path, content);
    int report[2];
    if (pipe(report) != 0)
      return;
    std::vector<pid_t> loops;
    for (int n = 0; n < 4; n++) {
      std::string own = "LOOP_" + std::to_string(n);
      pid_t pid =
        StartLoop(n >= 2, report[1], [&, own](std::string &Why) { return SaveLoop(path, own, kept, 400, Why); });
      if (pid < 0) {
        Skip(Seen, "fork");
        return;
      }
      loops.push_back(pid);
    }
    close(report[1]);
    Seen.result = true;
    for (pid_t pid : loops) {
      int status = 0;
      waitpid(pid, &status, 0);
      if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
        errno = EPERM;
        Skip(Seen, "unshare(CLONE_NEWPID)");
      }
      Seen.result = Seen.result && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    Seen.out += ReadToEnd(report[0]);
    Seen.after = ReadFile(path);
    Seen.names = ListDir(fs);
  });
  if (o.skipped)
    GTEST_SKIP() << o.why;
  EXPECT_TRUE(o.result) << o.out;
  EXPECT_EQ(o.out, "");
  for (int i = 0; i < kept; i++)
    EXPECT_NE(o.after.find("NAME_" + std::to_string(i) + "=\"a value of some length, " + std::to_string(i) + "\"\n"),
              std::string::npos)
      << "NAME_" << i << " lost";
  EXPECT_EQ(o.names, std::vector<std::string>{ "sysconfig" }) << "no temporary file left";
}

} // namespace
