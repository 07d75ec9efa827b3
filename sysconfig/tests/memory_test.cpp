// SPDX-License-Identifier: GPL-2.0-or-later
//
// What the table allocates: nothing is lost from one session to the next,
// null results allocate nothing, a growing table does not copy its texts
// again, a loaded file costs its bytes and a slot per entry (nothing for its
// blank lines and comments), and an allocation that fails is reported,
// never thrown.  Every array new and array delete of this program is
// counted, with its bytes, and any one of them can be made to fail.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "sysconfig/sysconfig.h"
#include "sysconfig/tests/testutil.h"
#include "sysconfig/util.h"

using namespace vztest;

namespace {

std::atomic<long> ArraysMade(0);  // array new calls so far
std::atomic<long> ArraysFreed(0); // array delete calls (of non-null pointers)
std::atomic<long> BytesLive(0);   // bytes of the arrays still allocated
std::atomic<long> BytesPeak(0);   // most bytes live at once since it was last reset
std::atomic<long> FailIn(-1);     // array new calls until one fails; -1: none fails

// Room before each array for its size.
const size_t SizeRoom = 16;

// Arrays still allocated.
long ArraysLive()
{
  return ArraysMade - ArraysFreed;
}

} // namespace

void *operator new[](size_t Size)
{
  if (FailIn >= 0 && FailIn-- == 0)
    throw std::bad_alloc(); // as when memory runs out
  char *p = static_cast<char *>(malloc(Size + SizeRoom));
  if (!p)
    throw std::bad_alloc();
  ArraysMade++;
  memcpy(p, &Size, sizeof(Size));
  long live = BytesLive += long(Size);
  for (long peak = BytesPeak; live > peak && !BytesPeak.compare_exchange_weak(peak, live);)
    ;
  return p + SizeRoom;
}

// The plugin's code asks for memory that may fail without an exception;
// it is counted, and made to fail, as every other array.
void *operator new[](size_t Size, const std::nothrow_t &) noexcept
{
  try {
    return operator new[](Size);
  }
  catch (const std::bad_alloc &) {
    return nullptr;
  }
}

void operator delete[](void *p, const std::nothrow_t &) noexcept
{
  operator delete[](p);
}

void operator delete[](void *p) noexcept
{
  if (p) {
    ArraysFreed++;
    char *start = static_cast<char *>(p) - SizeRoom;
    size_t size;
    memcpy(&size, start, sizeof(size));
    BytesLive -= long(size);
    free(start);
  }
}

void operator delete[](void *p, size_t) noexcept
{
  operator delete[](p);
}

namespace {

// A file of Count entries.
std::string FileOf(int Count)
{
  std::string content = "# settings\n";
  for (int i = 0; i < Count; i++)
    content += "NAME_" + std::to_string(i) + "=\"value " + std::to_string(i) + "\"\n";
  return content;
}

TEST(SysconfigMemory, SessionsLoseNothing)
{
  cTempDir dir;
  std::string path = dir.File("sysconfig");
  WriteFile(path, FileOf(50));
  {
    // the plugin drops the previous instance before making the next one
    long before = ArraysLive();
    Sysconfig *current = nullptr;
    for (int session = 0; session < 20; session++) {
      delete current;
      current = new Sysconfig;
      current->LoadFile(path.c_str());
      ASSERT_STREQ(Sysconfig::GetVariable("NAME_49"), "value 49");
    }
    delete current;
    EXPECT_EQ(ArraysLive(), before);
  }
  {
    // a new instance alone, with the earlier ones left behind
    long before = ArraysLive();
    for (int session = 0; session < 20; session++) {
      Sysconfig *current = new Sysconfig;
      current->LoadFile(path.c_str());
      ASSERT_STREQ(Sysconfig::GetVariable("NAME_0"), "value 0");
      operator delete(current); // the instance's storage, not its table
    }
    Sysconfig last;
    EXPECT_EQ(ArraysLive(), before);
  }
}

TEST(SysconfigMemory, LoadingAMissingFileKeepsOnlyTheName)
{
  cTempDir dir;
  std::string path = dir.File("absent");
  Sysconfig config;
  long before = ArraysLive();
  CaptureOut([&] { config.LoadFile(path.c_str()); });
  EXPECT_EQ(ArraysLive(), before + 1);
  config.destroy();
  EXPECT_EQ(ArraysLive(), before);
}

TEST(SysconfigMemory, GrowingTableDoesNotCopyItsTexts)
{
  // Two texts per entry, and new storage for the table only now and then.
  Sysconfig config;
  const int count = 4000;
  long before = ArraysMade;
  for (int i = 0; i < count; i++)
    config.addVariable("NAME", "value");
  long made = ArraysMade - before;
  EXPECT_GE(made, 2L * count);
  EXPECT_LE(made, 2L * count + 64);
  config.destroy();
}

TEST(SysconfigMemory, NullResultsAllocateNothing)
{
  long before = ArraysMade;
  EXPECT_EQ(Util::Strdupnew(nullptr), nullptr);
  EXPECT_EQ(Util::Strdupnew(nullptr, 10), nullptr);
  EXPECT_EQ(Util::Strdupnew(nullptr, "x"), nullptr);
  EXPECT_EQ(Util::Strdupnew("x", (const char *)nullptr), nullptr);
  EXPECT_EQ(ArraysMade, before);
}

TEST(SysconfigMemory, ALoadedFileCostsItsBytesAndASlotPerEntryOnly)
{
  // Blank lines and comments, 600 kB of them, around three entries.
  cTempDir dir;
  std::string path = dir.File("sysconfig");
  std::string content = "A=\"1\"\n";
  for (int i = 0; i < 100000; i++)
    content += "\n\n# c\n";
  content += "B=\"2\"\n# C=\"3\"\n\nC=\"3\"";
  WriteFile(path, content);
  Sysconfig config;
  long before = BytesLive;
  BytesPeak = long(BytesLive);
  config.LoadFile(path.c_str());
  EXPECT_STREQ(Sysconfig::GetVariable("C"), "3");
  // The table's array keeps its length beside its slots: a few bytes more.
  long most = long(content.size()) + 2 + long(path.size()) + 1 + 3 * long(sizeof(Variable)) + 16;
  EXPECT_LE(BytesPeak - before, most) << "the file's bytes, its name and three slots";
  config.destroy();
}

// One operation on the table whose allocations are made to fail one after
// another; Check says whether what it printed (at most one line) and left
// is right for a failure.
struct tAllocationCase {
  const char *name;
  std::function<void(Sysconfig &Config, const std::string &Path)> prepare; // not made to fail
  std::function<void(Sysconfig &Config, const std::string &Path)> run;
  std::function<std::string(Sysconfig &Config, const std::string &Path, const std::string &Out)> check; // "" if right
};

void PrintTo(const tAllocationCase &c, std::ostream *Out)
{
  *Out << c.name;
}

class SysconfigAllocationFailure : public testing::TestWithParam<tAllocationCase> {};

TEST_P(SysconfigAllocationFailure, IsReportedInOneLineAndNeverThrown)
{
  const tAllocationCase &c = GetParam();
  cTempDir dir;
  std::string path = dir.File("sysconfig");
  const std::string old = "A=\"1\"\n# comment\nB=\"2\"\n";
  int failed = 0;
  for (long which = 0; which < 1000; which++) {
    WriteFile(path, old);
    Sysconfig config;
    c.prepare(config, path);
    bool Threw = false, Hit = false;
    std::string out = CaptureOut([&] {
      FailIn = which;
      try {
        c.run(config, path);
      }
      catch (...) {
        Threw = true;
      }
      Hit = FailIn < 0;
      FailIn = -1; // before the capture's own allocations
    });
    ASSERT_FALSE(Threw) << "allocation " << which << " failed with an exception";
    if (!Hit)
      break; // the operation made fewer allocations: all of them have failed once
    failed++;
    EXPECT_LE(std::count(out.begin(), out.end(), '\n'), 1) << "allocation " << which << ": " << out;
    EXPECT_EQ(c.check(config, path, out), "") << "allocation " << which;
    config.destroy();
  }
  EXPECT_GT(failed, 0) << "the operation allocates nothing";
}

const tAllocationCase AllocationCases[] = {
  { "LoadFile", [](Sysconfig &, const std::string &) {},
    [](Sysconfig &Config, const std::string &Path) { Config.LoadFile(Path.c_str()); },
    [](Sysconfig &, const std::string &Path, const std::string &Out) {
      if (Out != "Could not read file: " + Path + ", errno=" + std::to_string(ENOMEM) + "\n")
        return "message: " + Out;
      return std::string(Sysconfig::GetVariable("A") ? "the table is not empty" : "");
    } },
  { "SaveFile",
    [](Sysconfig &Config, const std::string &Path) {
      Config.LoadFile(Path.c_str());
      Config.SetVariable("A", "changed");
    },
    [](Sysconfig &Config, const std::string &) { Config.SaveFile(); },
    [](Sysconfig &, const std::string &Path, const std::string &Out) {
      // Where only the removal of leftovers or the copying of attributes
      // lacked memory, the save goes on (in place where it must).
      if (Out.empty())
        return std::string(ReadFile(Path).find("A=\"changed\"\nB=\"2\"\n") == std::string::npos ? "not saved" : "");
      if (Out != "Could not write file: " + Path + ", errno=" + std::to_string(ENOMEM) + "\n")
        return "message: " + Out;
      return std::string(ReadFile(Path) != "A=\"1\"\n# comment\nB=\"2\"\n" ? "the file changed" : "");
    } },
  { "SetVariable", [](Sysconfig &Config, const std::string &Path) { Config.LoadFile(Path.c_str()); },
    [](Sysconfig &Config, const std::string &) {
      Config.SetVariable("A", "changed");
      Config.SetVariable("NEW", "value");
    },
    [](Sysconfig &, const std::string &, const std::string &Out) {
      if (Out.rfind("Could not store entry: ", 0) != 0 ||
          Out.find(", errno=" + std::to_string(ENOMEM) + "\n") == std::string::npos)
        return "message: " + Out;
      const char *a = Sysconfig::GetVariable("A");
      const char *added = Sysconfig::GetVariable("NEW");
      // Each change is whole or not made at all.
      if (!a || (std::string(a) != "1" && std::string(a) != "changed"))
        return std::string("A is lost");
      return std::string(added && std::string(added) != "value" ? "NEW is half made" : "");
    } },
};

INSTANTIATE_TEST_SUITE_P(Operations, SysconfigAllocationFailure, testing::ValuesIn(AllocationCases),
                         [](const testing::TestParamInfo<tAllocationCase> &Info) {
                           return std::string(Info.param.name);
                         });

} // namespace
