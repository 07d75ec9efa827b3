// SPDX-License-Identifier: GPL-2.0-or-later
#include "sim/tests/testkit.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Gives a test its own simulator state and reads back what the simulator did with it. The
// constructor initialises a new directory and then points the process at it through the
// environment; the accessors read the state afresh on each call, so they see requests made in
// between. InChild keeps changes of process-wide state out of the test process.
cSimDir::cSimDir()
{
  path = MakeTempDir("pixmemsim");
  EXPECT_EQ(Sim().Init(), 0);
  setenv("PIXMEMSIM_DIR", path.c_str(), 1);
}

cSimDir::~cSimDir()
{
  unsetenv("PIXMEMSIM_DIR");
  RemoveTree(path);
}

std::vector<std::string> cSimDir::Log() const
{
  std::string text;
  Sim().ReadLog(text);
  return SplitLines(text);
}

std::vector<std::string> cSimDir::Requests() const
{
  std::vector<std::string> lines = Log();
  // An entry without an arrow stays whole, because find then gives npos.
  for (std::string &line : lines)
    line = line.substr(0, line.find(" -> "));
  return lines;
}

int32_t cSimDir::Field(const char *Name) const
{
  const tSimField *f = SimFindField(Name);
  int32_t value = 0;
  EXPECT_TRUE(f && Sim().ReadWord(1, f->offset, value)) << "field " << Name;
  return value;
}

void cSimDir::SetField(const char *Name, int32_t Value) const
{
  const tSimField *f = SimFindField(Name);
  EXPECT_TRUE(f && Sim().WriteWord(1, f->offset, Value)) << "field " << Name;
}

std::vector<unsigned char> cSimDir::Window(int Id) const
{
  std::string bytes = ReadFile(Sim().AreaFile(Id));
  tSimArea area;
  if (Sim().Find(Id, area) && bytes.size() > SimWindowLength(area))
    bytes.resize(SimWindowLength(area)); // beyond: what older mappings still see
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

std::string cSimDir::Hex(uint32_t Offset, uint32_t Length) const
{
  tSimArea area;
  EXPECT_TRUE(Sim().Find(1, area));
  std::vector<unsigned char> window = Window(1);
  std::string hex;
  char byte[3];
  for (uint32_t i = 0; i < Length; i++) {
    // For a fresh area and Offset 0x18 the first byte is at 0xa40 + 0x18 = 0xa58 in the window.
    size_t at = SimWindowOffset(area) + Offset + i;
    if (at >= window.size())
      break;
    if (i && i % 4 == 0)
      hex += ' ';
    snprintf(byte, sizeof(byte), "%02x", window[at]);
    hex += byte;
  }
  return hex;
}

void InChild(const std::function<void()> &Body)
{
  // Text still buffered at the fork would be written by both processes.
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Body();
    fflush(stdout);
    fflush(stderr);
    // _exit ends the child here, so it does not run on into the rest of the test and remove the
    // parent's directory.
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  if (WIFSIGNALED(status))
    ADD_FAILURE() << "child ended by signal " << WTERMSIG(status);
  else
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed (see above)";
}

bool HasPrefix(const std::vector<std::string> &Lines, const std::string &Prefix)
{
  for (const std::string &line : Lines) {
    if (line.compare(0, Prefix.size(), Prefix) == 0)
      return true;
  }
  return false;
}
