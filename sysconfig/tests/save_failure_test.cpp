// SPDX-License-Identifier: GPL-2.0-or-later
//
// Saving when the system refuses: the file size limit and a full file
// system must return false with the write message, keep the old file byte
// for byte and leave no temporary file behind.  Where no new file can be
// made beside the old one (no inode left) or it cannot be renamed over the
// target (a mount), the file is rewritten in place, as opening it for
// writing would.
//
// The cases run in a child process: the file size limit and the mounts must
// not reach the rest of the tests.  Mounts need a private mount namespace;
// where the system does not grant one, those cases are skipped.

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

using namespace vztest;

namespace {

// What a child saw of one save.
struct tOutcome {
  bool Skipped = false;           // the child could not set the case up
  std::string Why;                // why it could not
  bool Result = true;             // what SaveFile() returned
  std::string Out;                // what SaveFile() wrote to stdout
  std::string After;              // the file's bytes afterwards
  std::vector<std::string> Names; // the directory's entries afterwards
};

// Appends Text to Data, preceded by its length.
void Put(std::string &Data, const std::string &Text)
{
  Data += std::to_string(Text.size()) + ":" + Text;
}

// Takes the next text that Put() wrote from Data at Pos.
std::string Take(const std::string &Data, size_t &Pos)
{
  size_t Colon = Data.find(':', Pos);
  if (Colon == std::string::npos)
    return "";
  size_t Length = std::stoul(Data.substr(Pos, Colon - Pos));
  Pos = Colon + 1 + Length;
  return Data.substr(Colon + 1, Length);
}

std::string Serialize(const tOutcome &o)
{
  std::string Data;
  Put(Data, o.Skipped ? "1" : "0");
  Put(Data, o.Why);
  Put(Data, o.Result ? "1" : "0");
  Put(Data, o.Out);
  Put(Data, o.After);
  for (const std::string &n : o.Names)
    Put(Data, n);
  return Data;
}

tOutcome Deserialize(const std::string &Data)
{
  tOutcome o;
  size_t Pos = 0;
  o.Skipped = Take(Data, Pos) == "1";
  o.Why = Take(Data, Pos);
  o.Result = Take(Data, Pos) == "1";
  o.Out = Take(Data, Pos);
  o.After = Take(Data, Pos);
  while (Pos < Data.size())
    o.Names.push_back(Take(Data, Pos));
  return o;
}

// Runs Body in a child process and hands back what it saw.
tOutcome RunInChild(const std::function<void(tOutcome &)> &Body)
{
  int Pipe[2];
  EXPECT_EQ(pipe(Pipe), 0);
  fflush(nullptr);
  pid_t Pid = fork();
  if (Pid == 0) {
    close(Pipe[0]);
    tOutcome o;
    Body(o);
    std::string Data = Serialize(o);
    for (size_t Done = 0; Done < Data.size();) {
      ssize_t n = write(Pipe[1], Data.data() + Done, Data.size() - Done);
      if (n <= 0)
        _exit(2);
      Done += size_t(n);
    }
    _exit(0);
  }
  close(Pipe[1]);
  std::string Data;
  char Buffer[4096];
  ssize_t n;
  while ((n = read(Pipe[0], Buffer, sizeof(Buffer))) > 0)
    Data.append(Buffer, size_t(n));
  close(Pipe[0]);
  int Status = 0;
  EXPECT_EQ(waitpid(Pid, &Status, 0), Pid);
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << "child status " << Status;
  return Deserialize(Data);
}

// Marks o as skipped because of Call, from errno.
bool Skip(tOutcome &o, const char *Call)
{
  o.Skipped = true;
  o.Why = std::string(Call) + " not permitted here: " + strerror(errno);
  return false;
}

// Writes Text to the file Path; false on failure.
bool Put(const char *Path, const std::string &Text)
{
  FILE *File = fopen(Path, "w");
  if (!File)
    return false;
  bool Ok = fputs(Text.c_str(), File) >= 0;
  return fclose(File) == 0 && Ok;
}

// Enters a user namespace of its own, with a mount namespace, in which the
// user is root: where the system allows it, that needs no privilege.
bool UserNamespace()
{
  std::string Uid = std::to_string(long(getuid()));
  std::string Gid = std::to_string(long(getgid()));
  return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && Put("/proc/self/setgroups", "deny") &&
         Put("/proc/self/uid_map", "0 " + Uid + " 1") && Put("/proc/self/gid_map", "0 " + Gid + " 1");
}

// Gives the child a mount namespace of its own.
bool PrivateMounts(tOutcome &o)
{
  if (unshare(CLONE_NEWNS) != 0 && !UserNamespace())
    return Skip(o, "unshare(CLONE_NEWNS)");
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return Skip(o, "mount(MS_PRIVATE)");
  return true;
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
  FILE *File = fopen(Path.c_str(), "w");
  if (!File)
    return;
  static const char Zeros[4096] = {};
  while (fwrite(Zeros, 1, sizeof(Zeros), File) == sizeof(Zeros) && fflush(File) == 0)
    ;
  fclose(File);
}

// The old file's content in each case.
const std::string OldContent = "# old\nPROXY_IP=\"10.0.0.1\"\nUSE_PROXY=\"no\"\n";

// Loads the file Path, changes the table so that it needs a few kilobytes,
// saves under the conditions that Setup makes, and records what happened.
void ChangeAndSave(
  const std::string &Dir, const std::string &Path, tOutcome &o, const std::function<void()> &Setup = [] {})
{
  Sysconfig Config;
  Config.LoadFile(Path.c_str());
  Config.SetVariable("USE_PROXY", "yes");
  for (int i = 0; i < 100; i++)
    Config.addVariable(("NAME_" + std::to_string(i)).c_str(), "a value of some length");
  Setup();
  o.Out = CaptureOut([&] { o.Result = Config.SaveFile(); });
  o.After = ReadFile(Path);
  o.Names = ListDir(Dir);
}

// Checks that a failed save reported Error and left everything as it was.
void ExpectKept(const tOutcome &o, const std::string &Path, int Error, const std::string &Old,
                const std::vector<std::string> &Names)
{
  EXPECT_FALSE(o.Result);
  EXPECT_EQ(o.Out, "Could not write file: " + Path + ", errno=" + std::to_string(Error) + "\n");
  EXPECT_EQ(o.After, Old);
  EXPECT_EQ(o.Names, Names);
}

TEST(SysconfigSaveFailure, WritePastTheFileSizeLimit)
{
  cTempDir Dir;
  std::string Path = Dir.File("sysconfig");
  WriteFile(Path, OldContent);
  tOutcome o = RunInChild([&](tOutcome &Seen) {
    ChangeAndSave(Dir.Path(), Path, Seen, [] {
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit Limit;
      getrlimit(RLIMIT_FSIZE, &Limit);
      Limit.rlim_cur = 512;
      setrlimit(RLIMIT_FSIZE, &Limit);
    });
  });
  ExpectKept(o, Path, EFBIG, OldContent, { "sysconfig" });
}

TEST(SysconfigSaveFailure, FullFileSystem)
{
  cTempDir Dir;
  std::string Mount = Dir.File("fs");
  ASSERT_EQ(mkdir(Mount.c_str(), 0755), 0);
  std::string Path = Mount + "/sysconfig";
  tOutcome o = RunInChild([&](tOutcome &Seen) {
    if (!PrivateTmpfs(Mount, "size=64k,mode=0755", Seen))
      return;
    WriteFile(Path, OldContent);
    FillUp(Mount + "/filler");
    ChangeAndSave(Mount, Path, Seen);
  });
  if (o.Skipped)
    GTEST_SKIP() << o.Why;
  ExpectKept(o, Path, ENOSPC, OldContent, { "filler", "sysconfig" });
}

// Checks that a save that could not be made beside the old file rewrote it
// in place, as an open for writing of the file itself does.
void ExpectRewritten(const tOutcome &o, const std::vector<std::string> &Names)
{
  EXPECT_TRUE(o.Result) << o.Out;
  EXPECT_EQ(o.Out, "");
  const std::string Start = "#\n# Generated by firstup-Plugin, \n#\n\nPROXY_IP=\"10.0.0.1\"\nUSE_PROXY=\"yes\"\n";
  EXPECT_EQ(o.After.substr(0, Start.size()), Start);
  EXPECT_NE(o.After.find("NAME_99=\"a value of some length\"\n"), std::string::npos);
  EXPECT_EQ(o.Names, Names);
}

TEST(SysconfigSaveFailure, NoInodeForTheNewFileRewritesInPlace)
{
  cTempDir Dir;
  std::string Mount = Dir.File("fs");
  ASSERT_EQ(mkdir(Mount.c_str(), 0755), 0);
  std::string Path = Mount + "/sysconfig";
  tOutcome o = RunInChild([&](tOutcome &Seen) {
    // two inodes: the root directory and the old file
    if (!PrivateTmpfs(Mount, "size=64k,nr_inodes=2,mode=0755", Seen))
      return;
    WriteFile(Path, OldContent);
    ChangeAndSave(Mount, Path, Seen);
  });
  if (o.Skipped)
    GTEST_SKIP() << o.Why;
  ExpectRewritten(o, { "sysconfig" });
}

TEST(SysconfigSaveFailure, TargetThatCannotBeRenamedOverIsRewrittenInPlace)
{
  // A file mounted over the target: everything succeeds up to the rename.
  cTempDir Dir;
  std::string Path = Dir.File("sysconfig");
  std::string Shown = Dir.File("shown");
  WriteFile(Path, "hidden by the mount\n");
  WriteFile(Shown, OldContent);
  tOutcome o = RunInChild([&](tOutcome &Seen) {
    if (!PrivateMounts(Seen))
      return;
    if (mount(Shown.c_str(), Path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      Skip(Seen, "mount(MS_BIND)");
      return;
    }
    ChangeAndSave(Dir.Path(), Path, Seen);
  });
  if (o.Skipped)
    GTEST_SKIP() << o.Why;
  ExpectRewritten(o, { "shown", "sysconfig" });
}

} // namespace
