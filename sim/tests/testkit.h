// SPDX-License-Identifier: GPL-2.0-or-later
// Test support around the driver simulator: a fresh state directory per
// test, its request log, and a child process for code with process-wide
// state. The standard streams of a call are captured by the test-support
// library (testsupport/testsupport.h).
#ifndef VURAZIVARU_SIM_TESTS_TESTKIT_H
#define VURAZIVARU_SIM_TESTS_TESTKIT_H

#include "sim/simstate.h"
#include "testsupport/testsupport.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A fresh, initialised simulator state directory, removed at the end. It
// becomes PIXMEMSIM_DIR for the process while the object lives.
class cSimDir {
private:
  std::string path;
public:
  cSimDir();
  ~cSimDir();
  cSimDir(const cSimDir &) = delete;
  cSimDir &operator=(const cSimDir &) = delete;
  // The directory.
  const std::string &Path() const { return path; }
  // The simulator state in it.
  cPixmemSim Sim() const { return cPixmemSim(path); }
  // The request log, one entry per line.
  std::vector<std::string> Log() const;
  // The request log without the results (the part before " -> ").
  std::vector<std::string> Requests() const;
  // The HD field Name of area 1; fails the test when it cannot be read.
  int32_t Field(const char *Name) const;
  // Sets the HD field Name of area 1.
  void SetField(const char *Name, int32_t Value) const;
  // Bytes Offset..Offset+Length of area 1 as hex, a space between words.
  std::string Hex(uint32_t Offset, uint32_t Length) const;
  // The window of area Id as its file holds it: what a mapping of the area
  // shows now.
  std::vector<unsigned char> Window(int Id = 1) const;
};

// Runs Body in a child process, which sees the process-wide state as it was
// at load as long as the test process itself never touches it. Failures of
// the child's assertions fail the test.
void InChild(const std::function<void()> &Body);

// True when some entry of Lines starts with Prefix.
bool HasPrefix(const std::vector<std::string> &Lines, const std::string &Prefix);

#endif
