// SPDX-License-Identifier: GPL-2.0-or-later
// What the tests of every folder share: scratch directories that go away,
// whole-file reads and writes, and lines of a text.
#ifndef VURAZIVARU_TESTSUPPORT_TESTSUPPORT_H
#define VURAZIVARU_TESTSUPPORT_TESTSUPPORT_H

#include <string>
#include <vector>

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

// All bytes of the file Path ("" when it cannot be read).
std::string ReadFile(const std::string &Path);
// Replaces the file Path by exactly the bytes of Text; a test failure when
// that fails.
void WriteFile(const std::string &Path, const std::string &Text);
// Sorted names of the entries of the directory Path.
std::vector<std::string> ListDir(const std::string &Path);
// The lines of Text, without their line feeds.
std::vector<std::string> SplitLines(const std::string &Text);

#endif
