// SPDX-License-Identifier: GPL-2.0-or-later
// The driver simulator, linked into this program, through the calls it
// stands in for: what it answers, what it refuses, what it logs, and that
// everything else reaches the C library.
#include "sim/simview.h"
#include "sim/tests/testkit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <ostream>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The info and create record as a client lays it out.
struct tRecord {
  // Nine 32-bit words, 36 bytes in all, although the requests that pass it encode a size of 4. The
  // other side finds the fields by this layout, so their order and widths must stay.
  int32_t id;
  uint32_t phys;
  uint32_t word2, word3;
  int32_t size;
  uint32_t word5;
  int32_t flags;
  uint32_t word7;
  uint32_t kernel_mem;
};

class SimTest : public testing::Test {
protected:
  // Built before SetUp and destroyed after TearDown, so PIXMEMSIM_DIR is set when the device is
  // opened and the directory still exists when it is closed.
  cSimDir dir;
  int fd = -1;
  void SetUp() override
  {
    fd = open("/dev/pixmem", O_RDWR);
    ASSERT_GE(fd, 0) << strerror(errno);
  }
  void TearDown() override
  {
    // TearDown also runs after a failed SetUp, and a test that has closed the device itself sets
    // fd to -1.
    if (fd >= 0)
      close(fd);
  }
  // Sends Request with an id by value; the result, errno in Error.
  int Value(unsigned long Request, int Id, int &Error)
  {
    errno = 0;
    int r = ioctl(fd, Request, static_cast<unsigned long>(Id));
    Error = errno;
    return r;
  }
};

TEST(SimPassThrough, WithoutADirectoryTheDeviceIsMissingAndOtherFilesWork)
{
  unsetenv("PIXMEMSIM_DIR");
  errno = 0;
  EXPECT_EQ(open("/dev/pixmem", O_RDWR), -1);
  EXPECT_EQ(errno, ENOENT);
  std::string path = testing::TempDir() + "simpassXXXXXX";
  // mkstemp writes the chosen name over the six X characters in path, so path later opens and
  // unlinks the same file.
  int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0);
  // Gives the file a whole page first: touching a shared mapping beyond the end of its file raises
  // SIGBUS.
  ASSERT_EQ(ftruncate(fd, 4096), 0);
  void *p = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ASSERT_NE(p, MAP_FAILED);
  memcpy(p, "data", 4);
  EXPECT_EQ(munmap(p, 4096), 0);
  int size = -1;
  EXPECT_EQ(ioctl(fd, FIONREAD, &size), 0); // a request of a real file
  EXPECT_EQ(size, 4096);
  EXPECT_EQ(close(fd), 0);
  int again = open(path.c_str(), O_RDONLY);
  char text[5] = {};
  EXPECT_EQ(read(again, text, 4), 4);
  EXPECT_STREQ(text, "data");
  close(again);
  unlink(path.c_str());
}

TEST(SimState, AFreshDirectoryHasAreaOneWithItsDefaults)
{
  cSimDir dir;
  tSimArea area;
  ASSERT_TRUE(dir.Sim().Find(1, area));
  EXPECT_EQ(area.phys, 0x07e00a40u);
  EXPECT_EQ(area.size, 0x1000);
  EXPECT_EQ(area.flags, 3);
  EXPECT_EQ(area.kernel_mem, 0xc7e00a40u);
  std::vector<unsigned char> window = dir.Window();
  // The window covers whole pages: the area starts 0xa40 into its page and ends at 0xa40 + 0x1000
  // = 0x1a40, which rounds up to 0x2000. Bytes of the window outside the area hold 0xa5, so 0xa3f
  // and 0x1a40 are the nearest ones on either side.
  ASSERT_EQ(window.size(), 0x2000u);
  EXPECT_EQ(window[0], 0xa5);
  EXPECT_EQ(window[0xa3f], 0xa5);
  EXPECT_EQ(window[0xa40], 0);
  EXPECT_EQ(window[0x1a40], 0xa5);
  EXPECT_EQ(PixmemSimFields(dir.Path()), (std::vector<std::pair<std::string, long>>{ { "w", 1920 },
                                                                                     { "h", 1080 },
                                                                                     { "format_counter", 0 },
                                                                                     { "autoformat", 1 },
                                                                                     { "c_w", 720 },
                                                                                     { "c_h", 576 },
                                                                                     { "osd_counter", 0 },
                                                                                     { "osd_alpha", 255 },
                                                                                     { "placement", -1 },
                                                                                     { "placement2", -1 } }));
  // The fields are little-endian words at their offsets in the area.
  EXPECT_EQ(dir.Hex(0x18, 8), "80070000 38040000");
  uint32_t offset = 0;
  EXPECT_TRUE(PixmemSimFieldOffset("osd_counter", offset));
  EXPECT_EQ(offset, 0x79cu);
  EXPECT_FALSE(PixmemSimFieldOffset("nonsense", offset));
  EXPECT_TRUE(PixmemSimFields(dir.Path() + "/missing").empty());
}

TEST(SimState, OpeningInAnEmptyDirectoryInitialisesIt)
{
  cSimDir dir;
  std::string sub = dir.Path() + "/fresh";
  // Replaces the value that dir's constructor set. Nothing has made the subdirectory yet, so the
  // open has to create it as well as its state.
  setenv("PIXMEMSIM_DIR", sub.c_str(), 1);
  int fd = open("/dev/pixmem", O_RDWR);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(PixmemSimFields(sub).size(), 10u);
  std::string log;
  ASSERT_TRUE(cPixmemSim(sub).ReadLog(log));
  EXPECT_EQ(log.substr(0, 30), "open /dev/pixmem flags=0x2 -> ");
}

TEST_F(SimTest, InfoFillsTheRecord)
{
  tRecord r{};
  r.id = 1;
  r.word2 = 0x5a5a5a5a;
  EXPECT_EQ(ioctl(fd, 0xC0046401ul, &r), 0);
  EXPECT_EQ(r.phys, 0x07e00a40u);
  EXPECT_EQ(r.size, 0x1000);
  EXPECT_EQ(r.flags, 3);
  EXPECT_EQ(r.kernel_mem, 0xc7e00a40u);
  EXPECT_EQ(r.word2, 0x5a5a5a5au);
  r.id = 4;
  errno = 0;
  EXPECT_EQ(ioctl(fd, 0xC0046401ul, &r), -1);
  EXPECT_EQ(errno, EINVAL);
  errno = 0;
  EXPECT_EQ(ioctl(fd, 0xC0046401ul, nullptr), -1);
  EXPECT_EQ(errno, EFAULT);
  std::vector<std::string> log = dir.Log();
  // The first entry is the open from SetUp, whose result is a descriptor number that the test does
  // not fix.
  log.erase(log.begin());
  EXPECT_EQ(log, (std::vector<std::string>{ "info 0xc0046401 id=1 -> 0", "info 0xc0046401 id=4 -> -1 EINVAL",
                                            "info 0xc0046401 arg=null -> -1 EFAULT" }));
}

TEST_F(SimTest, RequestsOutsideTheEightAreRefused)
{
  // Other directions, sizes, types and numbers of the same encoding, the
  // MIPS encoding of the status request, and a terminal request.
  const unsigned long refused[] = { 0x40046401ul, 0xC0246401ul, 0xC0046501ul, 0xC0046400ul,
                                    0xC0046409ul, 0x40046405ul, 0x00006405ul, 0x5401ul };
  // In this encoding the top two bits are the direction, the next fourteen the size, then eight
  // bits each for type and number. 0xC0246401 thus differs from the info request only in its size,
  // 0x24 = 36, which is the true size of tRecord, and is refused all the same.
  for (unsigned long request : refused) {
    errno = 0;
    EXPECT_EQ(ioctl(fd, request, 0ul), -1) << std::hex << request;
    EXPECT_EQ(errno, ENOTTY) << std::hex << request;
  }
  EXPECT_EQ(dir.Log().back(), "unknown 0x5401 -> -1 ENOTTY");
}

TEST_F(SimTest, CreateAddsAnAreaAfterTheOthers)
{
  tRecord r{};
  r.id = 2;
  r.size = 0x1800;
  r.flags = 0x11;
  ASSERT_EQ(ioctl(fd, 0xC0046403ul, &r), 0);
  tSimArea area;
  ASSERT_TRUE(dir.Sim().Find(2, area));
  // Area 1 ends at 0x07e00a40 + 0x1000 = 0x07e01a40, so the next page starts at 0x07e02000.
  EXPECT_EQ(area.phys, 0x07e02000u); // the first page after area 1
  EXPECT_EQ(area.size, 0x1800);
  EXPECT_EQ(area.flags, 0x11);
  EXPECT_EQ(area.kernel_mem, 0xc7e02000u);
  EXPECT_EQ(dir.Window(2).size(), 0x2000u);
  errno = 0;
  EXPECT_EQ(ioctl(fd, 0xC0046403ul, &r), -1);
  EXPECT_EQ(errno, EEXIST);
  r.id = 3;
  // Id 3 is free, so only the size of zero can be the reason for the refusal.
  r.size = 0;
  errno = 0;
  EXPECT_EQ(ioctl(fd, 0xC0046403ul, &r), -1);
  EXPECT_EQ(errno, EINVAL);
  int error;
  EXPECT_EQ(Value(0xC0046404ul, 2, error), 0);
  EXPECT_FALSE(dir.Sim().Find(2, area));
  EXPECT_EQ(Value(0xC0046404ul, 2, error), -1);
  EXPECT_EQ(error, EINVAL);
}

TEST_F(SimTest, MappingGivesTheWindowOfTheSelectedArea)
{
  int error;
  // mmap carries no area id; it maps the area that was selected before it.
  ASSERT_EQ(Value(0xC0046402ul, 1, error), 0);
  unsigned char *p = static_cast<unsigned char *>(mmap(nullptr, 0x2000, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  ASSERT_NE(p, MAP_FAILED);
  EXPECT_EQ(p[0], 0xa5);
  EXPECT_EQ(p[0xa40 + 0x18], 0x80); // w = 1920, little-endian
  // One byte is enough: osd_alpha is 255, so the upper three bytes of its little-endian word are
  // zero already.
  p[0xa40 + 0x7ec] = 9;
  EXPECT_EQ(PixmemSimFields(dir.Path())[7], (std::pair<std::string, long>{ "osd_alpha", 9 }));
  // The other direction: a word written through the simulator state shows in the existing mapping.
  // 12345 is 0x3039, so the two bytes are 0x39 and 0x30.
  ASSERT_TRUE(dir.Sim().WriteWord(1, 0x7f4, 12345));
  EXPECT_EQ(p[0xa40 + 0x7f4] | p[0xa40 + 0x7f5] << 8, 12345);
  EXPECT_EQ(munmap(p, 0x2000), 0);
  std::vector<std::string> requests = dir.Requests();
  // Keeps size() - 3 below from wrapping around when the log is too short.
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests[requests.size() - 3], "select 0xc0046402 id=1");
  EXPECT_EQ(requests[requests.size() - 2], "mmap len=0x2000 off=0x0 id=1");
  EXPECT_EQ(dir.Log().back(), "munmap len=0x2000 id=1 -> 0");
}

// A change of the area under a mapping made before it.
struct tAreaChange {
  const char *name;
  std::function<int(cPixmemSim &)> change; // 0 on success
};

void PrintTo(const tAreaChange &C, std::ostream *Out)
{
  *Out << C.name;
}

class SimMappingUnderChange : public SimTest, public testing::WithParamInterface<tAreaChange> {};

TEST_P(SimMappingUnderChange, StaysValidToItsEnd)
{
  // The new window is one page: the mapping's second page lies beyond it,
  // and must stay memory, as a driver's memory does.
  int error;
  ASSERT_EQ(Value(0xC0046402ul, 1, error), 0);
  unsigned char *p = static_cast<unsigned char *>(mmap(nullptr, 0x2000, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  ASSERT_NE(p, MAP_FAILED);
  cPixmemSim sim = dir.Sim();
  ASSERT_EQ(GetParam().change(sim), 0);
  // Resized to 16 bytes the area ends at 0xa40 + 0x10 = 0xa50, moved to a page start it ends at
  // 0x1000; both need one page.
  EXPECT_EQ(dir.Window().size(), 0x1000u);
  std::vector<unsigned char> window = dir.Window();
  // Touches the old second page in a child process, where a SIGBUS ends the child and not the test
  // program. The osd_alpha byte lies there too, at 0xa40 + 0x7ec = 0x122c.
  EXPECT_EXIT(
    {
      p[0x1ffc] = 0x5a;
      p[0xa40 + 0x7ec] = 7; // osd_alpha as the mapping had it
      _exit(p[0x1ffc] == 0x5a && p[0xa40 + 0x7ec] == 7 ? 0 : 1);
    },
    testing::ExitedWithCode(0), "")
    << "the mapping's last page is gone";
  // This process touches the page only after the child has got through, since a SIGBUS here would
  // end the whole run.
  if (!HasFailure()) {
    p[0x1ffc] = 0x5a;
    EXPECT_EQ(dir.Window(), window) << "a write beyond the new window changes nothing in it";
  }
  EXPECT_EQ(munmap(p, 0x2000), 0);
}

INSTANTIATE_TEST_SUITE_P(
  Changes, SimMappingUnderChange,
  testing::Values(tAreaChange{ "ResizedTo16Bytes", [](cPixmemSim &Sim) { return Sim.Resize(1, 16); } },
                  tAreaChange{ "MovedToAPageStart", [](cPixmemSim &Sim) { return Sim.Move(1, 0x07e00000); } }),
  [](const testing::TestParamInfo<tAreaChange> &Info) { return std::string(Info.param.name); });

// A mapping the driver refuses, and why.
struct tBadMap {
  const char *name;
  size_t length;
  int flags;
  off_t offset;
  int select; // area selected first, 0 for none
};

void PrintTo(const tBadMap &B, std::ostream *Out)
{
  *Out << B.name;
}

class SimMapRefusal : public SimTest, public testing::WithParamInterface<tBadMap> {};

TEST_P(SimMapRefusal, GivesEinval)
{
  const tBadMap &b = GetParam();
  int error;
  if (b.select)
    Value(0xC0046402ul, b.select, error);
  errno = 0;
  EXPECT_EQ(mmap(nullptr, b.length, PROT_READ | PROT_WRITE, b.flags, fd, b.offset), MAP_FAILED);
  EXPECT_EQ(errno, EINVAL);
}

// Each case breaks one rule and keeps the others. The one with an offset asks for 0x1000 bytes at
// 0x1000, which ends at 0x2000 and so lies inside the window: only the offset is wrong.
INSTANTIATE_TEST_SUITE_P(Cases, SimMapRefusal,
                         testing::Values(tBadMap{ "NothingSelected", 0x2000, MAP_SHARED, 0, 0 },
                                         tBadMap{ "UnknownAreaSelected", 0x2000, MAP_SHARED, 0, 6 },
                                         tBadMap{ "LongerThanTheWindow", 0x3000, MAP_SHARED, 0, 1 },
                                         tBadMap{ "NotAtOffsetZero", 0x1000, MAP_SHARED, 0x1000, 1 },
                                         tBadMap{ "Private", 0x2000, MAP_PRIVATE, 0, 1 }),
                         [](const testing::TestParamInfo<tBadMap> &Info) { return std::string(Info.param.name); });

TEST_F(SimTest, FailuresComeFromTheFailFileOrTheEnvironment)
{
  tRecord r{};
  r.id = 1;
  ASSERT_TRUE(dir.Sim().SetFailure("info"));
  errno = 0;
  EXPECT_EQ(ioctl(fd, 0xC0046401ul, &r), -1);
  EXPECT_EQ(errno, EIO);
  // Naming another call replaces the one before, so info works again on the next line.
  ASSERT_TRUE(dir.Sim().SetFailure("mmap"));
  EXPECT_EQ(ioctl(fd, 0xC0046401ul, &r), 0);
  int error;
  // Without a selected area the mapping would fail with EINVAL anyway; with one, ENOMEM can only
  // come from the forced failure.
  Value(0xC0046402ul, 1, error);
  errno = 0;
  EXPECT_EQ(mmap(nullptr, 0x2000, PROT_READ, MAP_SHARED, fd, 0), MAP_FAILED);
  EXPECT_EQ(errno, ENOMEM);
  ASSERT_TRUE(dir.Sim().SetFailure("open"));
  errno = 0;
  EXPECT_EQ(open("/dev/pixmem", O_RDWR), -1);
  EXPECT_EQ(errno, ENXIO);

  ASSERT_TRUE(dir.Sim().SetFailure(""));
  // Set after the device was opened and still obeyed: the variable is looked at when a request is
  // made, not only at open.
  setenv("PIXMEMSIM_FAIL", "info", 1);
  EXPECT_EQ(ioctl(fd, 0xC0046401ul, &r), -1);
  ASSERT_TRUE(dir.Sim().SetFailure("none")); // overrides the environment
  EXPECT_EQ(ioctl(fd, 0xC0046401ul, &r), 0);
  unsetenv("PIXMEMSIM_FAIL");
}

TEST_F(SimTest, TheEightRequestsAreLoggedInOrderWithTheirArguments)
{
  tRecord r{};
  r.id = 7;
  r.size = 0x10;
  int error;
  ioctl(fd, 0xC0046403ul, &r);
  r.id = 1;
  ioctl(fd, 0xC0046401ul, &r);
  Value(0xC0046402ul, 7, error);
  Value(0xC0046407ul, 7, error);
  Value(0xC0046404ul, 7, error);
  EXPECT_EQ(ioctl(fd, 0x80046405ul), 1);
  EXPECT_EQ(ioctl(fd, 0x80046406ul), 0);
  EXPECT_EQ(ioctl(fd, 0x80046408ul), 1);
  EXPECT_EQ(close(fd), 0);
  // Built before fd is overwritten; fd then becomes -1 so that TearDown does not close the same
  // number a second time.
  std::string closeLine = "close fd=" + std::to_string(fd) + " -> 0";
  fd = -1;
  std::vector<std::string> log = dir.Log();
  // Erasing the first entry of an empty vector is undefined, so an empty log has to end the test
  // here.
  ASSERT_FALSE(log.empty());
  log.erase(log.begin());
  EXPECT_EQ(log, (std::vector<std::string>{
                   "create 0xc0046403 id=7 phys=0x0 size=0x10 flags=0x0 -> 0", "info 0xc0046401 id=1 -> 0",
                   "select 0xc0046402 id=7 -> 0", "unmap 0xc0046407 id=7 -> 0", "destroy 0xc0046404 id=7 -> 0",
                   "status 0x80046405 -> 1", "reset 0x80046406 -> 0", "root 0x80046408 -> 1", closeLine }));
}

TEST(SimState, MoveAndResizeKeepTheAreasBytes)
{
  cSimDir dir;
  cPixmemSim sim = dir.Sim();
  ASSERT_TRUE(sim.WriteWord(1, 0, 0x11111111));
  // The last word of the area: 0x1000 - 4 = 0xffc. With the first word it marks both ends.
  ASSERT_TRUE(sim.WriteWord(1, 0xffc, 0x22222222));
  ASSERT_EQ(sim.Move(1, 0x08000004), 0);
  tSimArea area;
  ASSERT_TRUE(sim.Find(1, area));
  EXPECT_EQ(area.phys, 0x08000004u);
  EXPECT_EQ(area.kernel_mem, 0xc8000004u);
  std::vector<unsigned char> window = dir.Window();
  // The area now starts 4 bytes into its page, so it ends at 0x1004 and still needs two pages.
  ASSERT_EQ(window.size(), 0x2000u);
  EXPECT_EQ(window[3], 0xa5);
  EXPECT_EQ(window[4], 0x11);
  int32_t v = 0;
  EXPECT_TRUE(sim.ReadWord(1, 0xffc, v));
  EXPECT_EQ(v, 0x22222222);
  EXPECT_TRUE(sim.ReadWord(1, 0x18, v));
  EXPECT_EQ(v, 1920);

  ASSERT_EQ(sim.Resize(1, 0x800), 0);
  EXPECT_EQ(dir.Window().size(), 0x1000u);
  EXPECT_FALSE(sim.ReadWord(1, 0xffc, v)); // beyond the area now
  ASSERT_EQ(sim.Resize(1, 0x1000), 0);
  // Growing again does not bring 0x22222222 back, while the word at 0x7f4 lies below 0x800 and so
  // survived the cut.
  EXPECT_TRUE(sim.ReadWord(1, 0xffc, v));
  EXPECT_EQ(v, 0); // new bytes are zero
  EXPECT_TRUE(sim.ReadWord(1, 0x7f4, v));
  EXPECT_EQ(v, -1);

  EXPECT_EQ(sim.Move(9, 0x1000), EINVAL);
  EXPECT_EQ(sim.Resize(1, 0), EINVAL);
  EXPECT_EQ(sim.Move(1, 0xfffff000), EINVAL); // would end beyond 4 GiB
}

} // namespace
