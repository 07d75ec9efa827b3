// SPDX-License-Identifier: GPL-2.0-or-later
//
// What the table allocates: nothing is lost from one session to the next,
// null results allocate nothing, and a growing table does not copy its
// texts again.  Every array new and array delete of this program is counted.

#include <atomic>
#include <cstdlib>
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

// Arrays still allocated.
long ArraysLive()
{
  return ArraysMade - ArraysFreed;
}

} // namespace

void *operator new[](size_t Size)
{
  void *p = malloc(Size ? Size : 1);
  if (!p)
    throw std::bad_alloc();
  ArraysMade++;
  return p;
}

void operator delete[](void *p) noexcept
{
  if (p) {
    ArraysFreed++;
    free(p);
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
  std::string Content = "# settings\n";
  for (int i = 0; i < Count; i++)
    Content += "NAME_" + std::to_string(i) + "=\"value " + std::to_string(i) + "\"\n";
  return Content;
}

TEST(SysconfigMemory, SessionsLoseNothing)
{
  cTempDir Dir;
  std::string Path = Dir.File("sysconfig");
  WriteFile(Path, FileOf(50));
  {
    // the plugin drops the previous instance before making the next one
    long Before = ArraysLive();
    Sysconfig *Current = nullptr;
    for (int Session = 0; Session < 20; Session++) {
      delete Current;
      Current = new Sysconfig;
      Current->LoadFile(Path.c_str());
      ASSERT_STREQ(Sysconfig::GetVariable("NAME_49"), "value 49");
    }
    delete Current;
    EXPECT_EQ(ArraysLive(), Before);
  }
  {
    // a new instance alone, with the earlier ones left behind
    long Before = ArraysLive();
    for (int Session = 0; Session < 20; Session++) {
      Sysconfig *Current = new Sysconfig;
      Current->LoadFile(Path.c_str());
      ASSERT_STREQ(Sysconfig::GetVariable("NAME_0"), "value 0");
      operator delete(Current); // the instance's storage, not its table
    }
    Sysconfig Last;
    EXPECT_EQ(ArraysLive(), Before);
  }
}

TEST(SysconfigMemory, LoadingAMissingFileKeepsOnlyTheName)
{
  cTempDir Dir;
  std::string Path = Dir.File("absent");
  Sysconfig Config;
  long Before = ArraysLive();
  CaptureOut([&] { Config.LoadFile(Path.c_str()); });
  EXPECT_EQ(ArraysLive(), Before + 1);
  Config.destroy();
  EXPECT_EQ(ArraysLive(), Before);
}

TEST(SysconfigMemory, GrowingTableDoesNotCopyItsTexts)
{
  // Two texts per entry, and new storage for the table only now and then.
  Sysconfig Config;
  const int Count = 4000;
  long Before = ArraysMade;
  for (int i = 0; i < Count; i++)
    Config.addVariable("NAME", "value");
  long Made = ArraysMade - Before;
  EXPECT_GE(Made, 2L * Count);
  EXPECT_LE(Made, 2L * Count + 64);
  Config.destroy();
}

TEST(SysconfigMemory, NullResultsAllocateNothing)
{
  long Before = ArraysMade;
  EXPECT_EQ(Util::Strdupnew(nullptr), nullptr);
  EXPECT_EQ(Util::Strdupnew(nullptr, 10), nullptr);
  EXPECT_EQ(Util::Strdupnew(nullptr, "x"), nullptr);
  EXPECT_EQ(Util::Strdupnew("x", (const char *)nullptr), nullptr);
  EXPECT_EQ(ArraysMade, Before);
}

} // namespace
