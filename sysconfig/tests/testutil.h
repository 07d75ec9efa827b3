// SPDX-License-Identifier: GPL-2.0-or-later
//
// Helpers of the system configuration file's tests: a scratch directory,
// whole-file reads and writes, and capture of what goes to stdout.

#ifndef VURAZIVARU_SYSCONFIG_TESTS_TESTUTIL_H
#define VURAZIVARU_SYSCONFIG_TESTS_TESTUTIL_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sysconfig/sysconfig.h"

namespace vztest {

// A fresh directory under $TMPDIR (or /tmp), removed with its contents.
class cTempDir {
private:
  std::string path;
public:
  cTempDir()
  {
    const char *Base = getenv("TMPDIR");
    std::string Pattern = std::string(Base && *Base ? Base : "/tmp") + "/vz-sysconfig-XXXXXX";
    std::vector<char> Buffer(Pattern.begin(), Pattern.end());
    Buffer.push_back('\0');
    if (mkdtemp(Buffer.data()))
       path = Buffer.data();
    EXPECT_FALSE(path.empty()) << "cannot make a directory from " << Pattern;
  }
  ~cTempDir()
  {
    std::error_code Ignored;
    if (!path.empty())
       std::filesystem::remove_all(path, Ignored);
  }
  cTempDir(const cTempDir &) = delete;
  cTempDir &operator=(const cTempDir &) = delete;
  // The directory's path.
  const std::string &Path() const { return path; }
  // Path of the entry Name inside the directory.
  std::string File(const std::string &Name) const { return path + "/" + Name; }
};

// Replaces the file Path by exactly the bytes of Content.
inline void WriteFile(const std::string &Path, const std::string &Content)
{
  FILE *File = fopen(Path.c_str(), "wb");
  ASSERT_NE(File, nullptr) << "cannot write " << Path;
  bool Ok = fwrite(Content.data(), 1, Content.size(), File) == Content.size();
  Ok = fclose(File) == 0 && Ok;
  ASSERT_TRUE(Ok) << "cannot write " << Path;
}

// All bytes of the file Path ("<missing>" if it cannot be read).
inline std::string ReadFile(const std::string &Path)
{
  FILE *File = fopen(Path.c_str(), "rb");
  if (!File)
     return "<missing>";
  std::string Content;
  char Buffer[4096];
  size_t n;
  while ((n = fread(Buffer, 1, sizeof(Buffer), File)) > 0)
        Content.append(Buffer, n);
  fclose(File);
  return Content;
}

// Sorted names of the entries of the directory Path.
inline std::vector<std::string> ListDir(const std::string &Path)
{
  std::vector<std::string> Names;
  std::error_code Error;
  for (const auto &Entry : std::filesystem::directory_iterator(Path, Error))
      Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

// What Action writes to stdout.
inline std::string CaptureOut(const std::function<void()> &Action)
{
  testing::internal::CaptureStdout();
  Action();
  return testing::internal::GetCapturedStdout();
}

// A name/value pair as the tests write it down.
typedef std::pair<std::string, std::string> tEntry;

// The lines that Sysconfig::Print() writes for Entries.
inline std::string PrintedTable(const std::vector<tEntry> &Entries)
{
  std::string Out;
  for (const auto &e : Entries)
      Out += "Name=" + e.first + " Value=" + e.second + "\n";
  return Out;
}

// The lines that Sysconfig::Print() writes for the current table.
inline std::string CurrentTable(Sysconfig &Config)
{
  return CaptureOut([&] { Config.Print(); });
}

} // namespace vztest

#endif // VURAZIVARU_SYSCONFIG_TESTS_TESTUTIL_H
