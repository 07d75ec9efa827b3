// SPDX-License-Identifier: GPL-2.0-or-later
// The driver client against the simulated driver. The descriptor is
// process-wide, so every case runs in a child of a test process that never
// touches it.
#include "hdoutput/pixmem.h"
#include "sim/tests/testkit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <ostream>
#include <vector>

namespace {

// When set, the next allocations with new (std::nothrow) fail.
bool FailNothrowNew = false;

} // namespace

// The program's nothrow new, so that a test can make it fail.
void *operator new(std::size_t Size, const std::nothrow_t &) noexcept
{
  // The flag is not used up by a failure: every nothrow allocation of the process gives null until
  // the test clears it again. Plain new does not look at it.
  if (FailNothrowNew)
    return nullptr;
  try {
    // Going through the plain new keeps the memory releasable by the ordinary delete, which is not
    // replaced here.
    return ::operator new(Size);
  }
  catch (...) {
    // The function is noexcept, so a std::bad_alloc leaving it would end the process; null is how
    // the nothrow form reports failure.
    return nullptr;
  }
}

namespace {

// The addresses of a "HOST: Mapped ID" line, with the fixed parts checked.
struct tMappedLine {
  // Becomes true only once the whole line has matched; until then the other members keep their
  // empty or zero defaults.
  bool ok = false;
  std::string fixed;  // the line with both process addresses replaced by "ADDR"
  uintptr_t base = 0; // the mapping base it names
  uintptr_t virt = 0; // the data address it names
};

// Cuts the line at the literal parts in order, so that values holds seven texts: 0 the ID, 1 phys,
// 2 the mapping base, 3 rphys, 4 the data address, 5 the length, 6 kernel_mem. The two process
// addresses differ from run to run, so they go to base and virt as numbers, and fixed can be
// compared as plain text.
tMappedLine ParseMapped(const std::string &Line)
{
  // The literal parts of the line; a value stands between each two.
  static const char *const parts[] = { "HOST: Mapped ID ", ", phys ",   " to ",          ", rphys ",
                                       " to virt ",        ", length ", ", kernel_mem ", "\n" };
  std::vector<std::string> values;
  tMappedLine m;
  if (Line.compare(0, strlen(parts[0]), parts[0]) != 0)
    return m;
  size_t pos = strlen(parts[0]);
  for (size_t i = 1; i < std::size(parts); i++) {
    size_t end = Line.find(parts[i], pos);
    // A missing part and an empty value are both refused, so all seven values exist once the loop
    // is done.
    if (end == std::string::npos || end == pos)
      return m;
    values.push_back(Line.substr(pos, end - pos));
    pos = end + strlen(parts[i]);
  }
  // The newline must be the last character: a second line or other output after it makes the parse
  // fail. Both addresses must carry 0x, which std::stoull with base 16 accepts as a prefix.
  if (pos != Line.size() || values[2].compare(0, 2, "0x") != 0 || values[4].compare(0, 2, "0x") != 0)
    return m;
  m.ok = true;
  m.fixed = "HOST: Mapped ID " + values[0] + ", phys " + values[1] + " to ADDR, rphys " + values[3] +
            " to virt ADDR, length " + values[5] + ", kernel_mem " + values[6] + "\n";
  m.base = uintptr_t(std::stoull(values[2], nullptr, 16));
  m.virt = uintptr_t(std::stoull(values[4], nullptr, 16));
  return m;
}

// The number of lines of Lines that start with Prefix.
int CountPrefix(const std::vector<std::string> &Lines, const std::string &Prefix)
{
  int n = 0;
  for (const std::string &line : Lines)
    n += line.compare(0, Prefix.size(), Prefix) == 0;
  return n;
}

class PixmemTest : public testing::Test {
protected:
  // GoogleTest builds a new fixture for each test, so each one starts with its own simulated
  // driver. What the test process sets here before InChild is what the child's driver calls meet.
  cSimDir dir;
};

TEST_F(PixmemTest, GetAreaMapsTheAreaAndFillsTheHandle)
{
  InChild([this] {
    ASSERT_EQ(hd_init(0), 0);
    pixmem_area_t *area = nullptr;
    // Capture surrounds only the one call, so c.out must be exactly the mapping line for
    // ParseMapped to accept it.
    tCaptured c = Capture([&] { area = hd_get_area(1); });
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(c.err, "");
    tMappedLine line = ParseMapped(c.out);
    ASSERT_TRUE(line.ok) << c.out;
    EXPECT_EQ(line.fixed, "HOST: Mapped ID 1, phys 0x7e00a40 to ADDR, rphys 0x7e00000 to virt ADDR, "
                          "length 2000, kernel_mem 0xc7e00a40\n");
    EXPECT_EQ(line.base, reinterpret_cast<uintptr_t>(area->base));
    EXPECT_EQ(line.virt, reinterpret_cast<uintptr_t>(area->data));
    // Mappings start on a page: physical address 0x7e00a40 lies 0xa40 into its page, so base
    // stands for 0x7e00000 and data is 0xa40 further on. 0xa40 + 0x1000 bytes is 0x1a40, which
    // rounds up to the length 0x2000.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(area->base) % 4096, 0u);
    EXPECT_EQ(static_cast<char *>(area->data) - static_cast<char *>(area->base), 0xa40);
    EXPECT_EQ(area->id, 1);
    EXPECT_EQ(area->phys, 0x07e00a40u);
    EXPECT_EQ(area->size, 0x1000);
    EXPECT_EQ(area->length, 0x2000u);
    EXPECT_EQ(area->flags, 3);
    EXPECT_EQ(area->unused, 0u);
    EXPECT_EQ(area->kernel_mem, 0xc7e00a40u);

    // The mapping is the area: what the other side writes shows, and back.
    unsigned char *p = static_cast<unsigned char *>(area->data);
    // The width's low two bytes, least significant first: 1920 is 0x780, stored as 0x80 and 0x07.
    EXPECT_EQ(p[0x18] | p[0x19] << 8, 1920);
    ASSERT_TRUE(dir.Sim().WriteWord(1, 0x100, 0x01020304));
    EXPECT_EQ(p[0x100], 0x04);
    EXPECT_EQ(p[0x103], 0x01);
    p[0x200] = 0x7f;
    int32_t word = 0;
    // The word read covers bytes 0x200 to 0x203. It equals 0x7f because the byte just written is
    // the lowest one and the other three are zero.
    ASSERT_TRUE(dir.Sim().ReadWord(1, 0x200, word));
    EXPECT_EQ(word, 0x7f);

    // The words written and read through dir.Sim() leave no entry: the list holds only what the
    // client asked of the driver, in the order it needs.
    EXPECT_EQ(dir.Requests(), (std::vector<std::string>{ "open /dev/pixmem flags=0x2", "info 0xc0046401 id=1",
                                                         "select 0xc0046402 id=1", "mmap len=0x2000 off=0x0 id=1" }));
  });
}

// Physical address and size of an area, and the length mapped for it.
struct tLengthCase {
  uint32_t phys;
  int32_t size;
  // The offset of phys in its 4096-byte page plus size, rounded up to whole pages.
  uint32_t length;
};

void PrintTo(const tLengthCase &C, std::ostream *Out)
{
  *Out << std::hex << "phys 0x" << C.phys << " size 0x" << C.size << " length 0x" << C.length;
}

class MappedLengthTest : public PixmemTest, public testing::WithParamInterface<tLengthCase> {};

TEST_P(MappedLengthTest, CoversThePagesOfTheArea)
{
  const tLengthCase &c = GetParam();
  ASSERT_EQ(dir.Sim().Resize(1, c.size), 0);
  ASSERT_EQ(dir.Sim().Move(1, c.phys), 0);
  InChild([&] {
    ASSERT_EQ(hd_init(0), 0);
    pixmem_area_t *area = nullptr;
    tCaptured out = Capture([&] { area = hd_get_area(1); });
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->length, c.length);
    EXPECT_EQ(uint32_t(static_cast<char *>(area->data) - static_cast<char *>(area->base)), c.phys % 4096);
    char expect[64];
    // The line prints the length in hex without 0x, while the request log has the prefix. The
    // comma and space at the end keep 1000 from matching a longer number such as 10000.
    snprintf(expect, sizeof(expect), ", length %x, ", c.length);
    EXPECT_NE(out.out.find(expect), std::string::npos) << out.out;
    char mmap[64];
    snprintf(mmap, sizeof(mmap), "mmap len=0x%x off=0x0 id=1", c.length);
    EXPECT_TRUE(HasPrefix(dir.Requests(), mmap));
  });
}

// The cases sit on both sides of a page boundary. 0xfff + 1 is 0x1000 and still fits one page,
// 0xfff + 2 is 0x1001 and needs two; 0xa40 + 0x5c0 is exactly 0x1000, and 0x678 + 0x1000 is
// 0x1678, so two pages.
INSTANTIATE_TEST_SUITE_P(Pages, MappedLengthTest,
                         testing::Values(tLengthCase{ 0x07e00000, 4096, 4096 }, // page aligned, one page
                                         tLengthCase{ 0x07e00001, 4096, 8192 }, // one byte in: two pages
                                         tLengthCase{ 0x07e00678, 0x1000, 0x2000 },
                                         tLengthCase{ 0x07e00a40, 0x5c0, 0x1000 }, // ends right at the page's end
                                         tLengthCase{ 0x07e00fff, 1, 0x1000 }, tLengthCase{ 0x07e00fff, 2, 0x2000 },
                                         tLengthCase{ 0x07e00000, 0x3001, 0x4000 }));

TEST_F(PixmemTest, InitOpensOnceUntilDeinit)
{
  InChild([this] {
    EXPECT_EQ(hd_init(0), 0);
    // A repeated init succeeds on the descriptor already open. The opens are not counted, as the
    // single deinit below closes it.
    EXPECT_EQ(hd_init(0), 0);
    EXPECT_EQ(CountPrefix(dir.Requests(), "open "), 1);
    EXPECT_EQ(hd_deinit(0), 0);
    EXPECT_EQ(CountPrefix(dir.Requests(), "close "), 1);
    // Closed: requests fail on the invalid descriptor and reach no driver.
    // (The error number is not checked: user-mode emulators answer an
    // unknown request before they look at the descriptor.)
    EXPECT_EQ(hd_status(), -1);
    EXPECT_EQ(hd_get_area(1), nullptr);
    // The two are the open and the close; neither the status nor the area request after the close
    // was added.
    EXPECT_EQ(dir.Requests().size(), 2u);
    // Deinit without an open descriptor still returns 0 and sends no second close.
    EXPECT_EQ(hd_deinit(0), 0);
    EXPECT_EQ(CountPrefix(dir.Requests(), "close "), 1);
    EXPECT_EQ(hd_init(0), 0);
    EXPECT_EQ(CountPrefix(dir.Requests(), "open "), 2);
    EXPECT_EQ(hd_status(), 1);
  });
}

TEST_F(PixmemTest, WithoutTheDeviceInitFailsEveryTimeAndPrintsNothing)
{
  InChild([] {
    unsetenv("PIXMEMSIM_DIR"); // the simulator passes the open on: no device node
    int result;
    for (int i = 0; i < 2; i++) {
      tCaptured c = Capture([] { return hd_init(0); }, result);
      EXPECT_EQ(result, -1);
      EXPECT_EQ(c.out + c.err, "");
    }
    EXPECT_EQ(hd_get_area(1), nullptr);
    EXPECT_EQ(hd_status(), -1);
    EXPECT_EQ(pixmem_reset(), -1);
    EXPECT_EQ(pixmem_get_root(), -1);
  });
}

TEST_F(PixmemTest, FailedOpenIsTriedAgainOnTheNextInit)
{
  ASSERT_TRUE(dir.Sim().SetFailure("open"));
  InChild([this] {
    EXPECT_EQ(hd_init(0), -1);
    EXPECT_EQ(hd_init(0), -1);
    // Log lines carry the result and the error name after the request, where Requests gives the
    // request alone. Two entries show that a failed open is not remembered as an answer.
    EXPECT_EQ(dir.Log(), (std::vector<std::string>{ "open /dev/pixmem flags=0x2 -> -1 ENXIO",
                                                    "open /dev/pixmem flags=0x2 -> -1 ENXIO" }));
    ASSERT_TRUE(dir.Sim().SetFailure("none"));
    EXPECT_EQ(hd_init(0), 0);
  });
}

// A failing step of the driver and the requests the client sends up to it.
struct tFailCase {
  const char *step;
  // Without the open, which hd_init has already sent by then.
  std::vector<std::string> requests;
};

void PrintTo(const tFailCase &C, std::ostream *Out)
{
  *Out << "failing " << C.step;
}

class GetAreaFailureTest : public PixmemTest, public testing::WithParamInterface<tFailCase> {};

TEST_P(GetAreaFailureTest, GivesNullSilently)
{
  ASSERT_TRUE(dir.Sim().SetFailure(GetParam().step));
  InChild([this] {
    ASSERT_EQ(hd_init(0), 0);
    pixmem_area_t *area = nullptr;
    tCaptured c = Capture([&] { area = hd_get_area(1); });
    EXPECT_EQ(area, nullptr);
    EXPECT_EQ(c.out + c.err, "");
    std::vector<std::string> requests = dir.Requests();
    requests.erase(requests.begin()); // the open
    EXPECT_EQ(requests, GetParam().requests);
  });
}

// When info fails, neither select nor mmap is sent. When mmap fails there is nothing to unmap, so
// the list ends with the mmap itself.
INSTANTIATE_TEST_SUITE_P(Steps, GetAreaFailureTest,
                         testing::Values(tFailCase{ "info", { "info 0xc0046401 id=1" } },
                                         tFailCase{ "mmap",
                                                    { "info 0xc0046401 id=1", "select 0xc0046402 id=1",
                                                      "mmap len=0x2000 off=0x0 id=1" } }),
                         [](const testing::TestParamInfo<tFailCase> &Info) { return std::string(Info.param.step); });

TEST_F(PixmemTest, GetAreaOfAnUnknownIdGivesNull)
{
  InChild([this] {
    ASSERT_EQ(hd_init(0), 0);
    EXPECT_EQ(hd_get_area(9), nullptr);
    // The info request being the last entry also shows that no select or mapping was tried for the
    // unknown id.
    EXPECT_EQ(dir.Log().back(), "info 0xc0046401 id=9 -> -1 EINVAL");
  });
}

TEST_F(PixmemTest, GetAreaUnmapsWhenTheHandleCannotBeAllocated)
{
  InChild([this] {
    ASSERT_EQ(hd_init(0), 0);
    // Set just around the one call, so that no other nothrow allocation of the child is affected.
    FailNothrowNew = true;
    pixmem_area_t *area = hd_get_area(1);
    FailNothrowNew = false;
    EXPECT_EQ(area, nullptr);
    std::vector<std::string> requests = dir.Requests();
    ASSERT_GE(requests.size(), 2u);
    // The mapping is made before the handle is allocated, so the failure has to give it back. Only
    // munmap is sent here, without the driver's unmap request that follows it in hd_unmap_area.
    EXPECT_EQ(requests[requests.size() - 2], "mmap len=0x2000 off=0x0 id=1");
    EXPECT_EQ(requests.back(), "munmap len=0x2000 id=1");
  });
}

TEST_F(PixmemTest, EveryMappingFollowsItsSelect)
{
  InChild([this] {
    ASSERT_EQ(hd_init(0), 0);
    char name[] = "osd";
    pixmem_area_t *a = hd_get_area(1);
    pixmem_area_t *b = hd_create_area(2, name, 0x800, 0);
    pixmem_area_t *c = hd_get_area(1);
    ASSERT_TRUE(a && b && c);
    std::vector<std::string> requests = dir.Requests();
    int mappings = 0;
    for (size_t i = 0; i < requests.size(); i++) {
      if (requests[i].compare(0, 5, "mmap ") != 0)
        continue;
      mappings++;
      // Must stop the test before requests[i - 1] is read: i is unsigned, so a mapping at index 0
      // would index far outside the vector.
      ASSERT_GT(i, 0u);
      // Takes the tail from " id=" on, so a mapping of area 2 must come directly after "select
      // 0xc0046402 id=2". The mmap requests themselves use offset 0, whichever area is meant.
      std::string id = requests[i].substr(requests[i].rfind(" id="));
      EXPECT_EQ(requests[i - 1], "select 0xc0046402" + id) << "before " << requests[i];
    }
    // Keeps the loop from passing with no mapping found: two gets and one create make three.
    EXPECT_EQ(mappings, 3);
  });
}

TEST_F(PixmemTest, TwoHandlesOfOneAreaAreIndependentMappings)
{
  InChild([] {
    ASSERT_EQ(hd_init(0), 0);
    pixmem_area_t *a = hd_get_area(1);
    pixmem_area_t *b = hd_get_area(1);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(a->base, b->base);
    // Both mappings show the same memory, so the byte written through one is read through the
    // other, and it stays readable after the first handle is freed.
    static_cast<char *>(a->data)[0x300] = 42;
    EXPECT_EQ(static_cast<char *>(b->data)[0x300], 42);
    hd_free_area(a);
    EXPECT_EQ(static_cast<char *>(b->data)[0x300], 42);
  });
}

TEST_F(PixmemTest, CreateMakesAndMapsANewArea)
{
  InChild([this] {
    ASSERT_EQ(hd_init(0), 0);
    char name[] = "ignored";
    pixmem_area_t *area = nullptr;
    tCaptured c = Capture([&] { area = hd_create_area(2, name, 0x1800, 5); });
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->id, 2);
    EXPECT_EQ(area->size, 0x1800);
    EXPECT_EQ(area->flags, 5);
    // Holds for a start up to 0x800 into a page, as 0x800 + 0x1800 is just 0x2000.
    EXPECT_EQ(area->length, 0x2000u);
    tMappedLine line = ParseMapped(c.out);
    ASSERT_TRUE(line.ok) << c.out;
    // Only the ID is compared, as the request gives phys 0 and the test sets no address of its own
    // for the new area.
    EXPECT_EQ(line.fixed.substr(0, 19), "HOST: Mapped ID 2, ");
    std::vector<std::string> requests = dir.Requests();
    requests.erase(requests.begin());
    EXPECT_EQ(requests, (std::vector<std::string>{ "create 0xc0046403 id=2 phys=0x0 size=0x1800 flags=0x5",
                                                   "info 0xc0046401 id=2", "select 0xc0046402 id=2",
                                                   "mmap len=0x2000 off=0x0 id=2" }));
  });
}

TEST_F(PixmemTest, CreateOfAnExistingIdGivesItsHandleAsGetAreaDoes)
{
  InChild([this] {
    ASSERT_EQ(hd_init(0), 0);
    char name[] = "hsa";
    pixmem_area_t *created = nullptr;
    pixmem_area_t *got = nullptr;
    tCaptured c1 = Capture([&] { created = hd_create_area(1, name, 0x400, 9); });
    tCaptured c2 = Capture([&] { got = hd_get_area(1); });
    ASSERT_TRUE(created && got);
    // The two calls map the area at different addresses; the comparison works because fixed has
    // ADDR in their place.
    EXPECT_EQ(ParseMapped(c1.out).fixed, ParseMapped(c2.out).fixed);
    // Two lines that failed to parse would both have an empty fixed and compare equal, so the
    // parse is checked as well.
    EXPECT_TRUE(ParseMapped(c1.out).ok) << c1.out;
    EXPECT_EQ(created->size, 0x1000); // the driver's area, not the request's
    EXPECT_EQ(created->flags, 3);
    EXPECT_EQ(created->phys, got->phys);
    EXPECT_EQ(created->length, got->length);
    EXPECT_EQ(c1.err, "");
    // The create is sent first and refused with EEXIST; the handle then comes from the existing
    // area, so size 0x400 and flags 9 have no effect.
    EXPECT_TRUE(HasPrefix(dir.Log(), "create 0xc0046403 id=1 phys=0x0 size=0x400 flags=0x9 -> -1 EEXIST"));
  });
}

TEST_F(PixmemTest, CreateFailingForAnotherReasonPrintsTheErrorAndGivesNull)
{
  InChild([this] {
    ASSERT_EQ(hd_init(0), 0);
    char name[] = "empty";
    // Starts as something other than null, so that the null checked below can only come from the
    // call. It is never dereferenced.
    pixmem_area_t *area = reinterpret_cast<pixmem_area_t *>(1);
    tCaptured c = Capture([&] { area = hd_create_area(3, name, 0, 0); });
    EXPECT_EQ(area, nullptr);
    EXPECT_EQ(c.out, std::string("hd_create_area: ") + strerror(EINVAL) + "\n");
    EXPECT_EQ(c.err, "");
    EXPECT_EQ(dir.Log().back(), "create 0xc0046403 id=3 phys=0x0 size=0x0 flags=0x0 -> -1 EINVAL");
  });
}

TEST_F(PixmemTest, CheckAreaComparesWithTheDriversRecord)
{
  InChild([this] {
    ASSERT_EQ(hd_init(0), 0);
    pixmem_area_t *area = hd_get_area(1);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(hd_check_area(area), 0);
    // Changes the driver's record only; the handle keeps the old address, and the check answers 1
    // for the difference. Moving it back gives 0 again, so each check asks the driver anew.
    ASSERT_EQ(dir.Sim().Move(1, 0x07f00a40), 0);
    EXPECT_EQ(hd_check_area(area), 1);
    ASSERT_EQ(dir.Sim().Move(1, 0x07e00a40), 0);
    EXPECT_EQ(hd_check_area(area), 0);
    ASSERT_EQ(dir.Sim().Resize(1, 0x1004), 0);
    EXPECT_EQ(hd_check_area(area), 1);
    ASSERT_EQ(dir.Sim().Resize(1, 0x1000), 0);
    EXPECT_EQ(hd_check_area(area), 0);
    // No record to compare with: the handle is not taken as valid.
    ASSERT_TRUE(dir.Sim().SetFailure("info"));
    EXPECT_EQ(hd_check_area(area), 1);
    ASSERT_TRUE(dir.Sim().SetFailure(""));
    ASSERT_EQ(dir.Sim().Destroy(1), 0);
    EXPECT_EQ(hd_check_area(area), 1);
    EXPECT_EQ(dir.Requests().back(), "info 0xc0046401 id=1");
  });
}

TEST_F(PixmemTest, DestroyHandsOnTheResultAndLeavesTheMapping)
{
  InChild([this] {
    ASSERT_EQ(hd_init(0), 0);
    pixmem_area_t *area = hd_get_area(1);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(hd_destroy_area(area), 0);
    EXPECT_FALSE(dir.Sim().Find(1, *std::make_unique<tSimArea>()));
    EXPECT_NE(area->data, nullptr);
    // The memory stays readable through the handle after the destroy: 1920 & 0xff is 0x80, the low
    // byte of the width.
    EXPECT_EQ(static_cast<unsigned char *>(area->data)[0x18], 1920 & 0xff);
    // Cleared so that the EINVAL below must come from the second destroy.
    errno = 0;
    EXPECT_EQ(hd_destroy_area(area), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(dir.Log().back(), "destroy 0xc0046404 id=1 -> -1 EINVAL");
  });
}

TEST_F(PixmemTest, UnmapRemovesTheMappingOnce)
{
  InChild([this] {
    ASSERT_EQ(hd_init(0), 0);
    pixmem_area_t *area = hd_get_area(1);
    ASSERT_NE(area, nullptr);
    void *base = area->base;
    size_t before = dir.Log().size();
    hd_unmap_area(area);
    std::vector<std::string> requests = dir.Requests();
    // Each log line is one request, so the log's size from before serves as the index of the first
    // new one.
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_EQ(requests[before], "munmap len=0x2000 id=1");
    EXPECT_EQ(requests[before + 1], "unmap 0xc0046407 id=1");
    // The null data pointer is what tells an unmapped handle from a mapped one; base and length
    // keep their old values and must not be used to reach the memory.
    EXPECT_EQ(area->data, nullptr);
    EXPECT_EQ(area->base, base);
    EXPECT_EQ(area->length, 0x2000u);
    hd_unmap_area(area);
    EXPECT_EQ(dir.Log().size(), before + 2) << "a second unmap reached the driver";
    hd_free_area(area); // unmapped already: only released
    EXPECT_EQ(dir.Log().size(), before + 2);
    hd_unmap_area(nullptr);
    hd_free_area(nullptr);
  });
}

TEST_F(PixmemTest, FreeUnmapsAMappedHandle)
{
  InChild([this] {
    ASSERT_EQ(hd_init(0), 0);
    pixmem_area_t *area = hd_get_area(1);
    ASSERT_NE(area, nullptr);
    hd_free_area(area);
    std::vector<std::string> requests = dir.Requests();
    ASSERT_GE(requests.size(), 2u);
    // The same pair, in the same order, as hd_unmap_area sends: a handle still mapped needs no
    // unmap call before it is freed.
    EXPECT_EQ(requests[requests.size() - 2], "munmap len=0x2000 id=1");
    EXPECT_EQ(requests.back(), "unmap 0xc0046407 id=1");
  });
}

TEST_F(PixmemTest, StatusResetAndRootHandOnTheDriversAnswer)
{
  InChild([this] {
    ASSERT_EQ(hd_init(0), 0);
    EXPECT_EQ(hd_status(), 1); // the simulator answers the number of areas
    // Made on the simulator's side, so it changes the driver's answers without appearing in the
    // client's log; the same goes for the destroy below.
    ASSERT_EQ(dir.Sim().Create(5, 0x100, 0), 0);
    EXPECT_EQ(hd_status(), 2);
    EXPECT_EQ(pixmem_reset(), 0);
    EXPECT_EQ(pixmem_get_root(), 1); // and the lowest id as the root
    ASSERT_EQ(dir.Sim().Destroy(1), 0);
    EXPECT_EQ(pixmem_get_root(), 5);
    // Answers without a request: the log compared below has no entry for it.
    EXPECT_EQ(pixmem_local_memory(), 0);
    std::vector<std::string> log = dir.Log();
    // Drops the open of hd_init, leaving the five requests made here.
    log.erase(log.begin());
    EXPECT_EQ(log,
              (std::vector<std::string>{ "status 0x80046405 -> 1", "status 0x80046405 -> 2", "reset 0x80046406 -> 0",
                                         "root 0x80046408 -> 1", "root 0x80046408 -> 5" }));
  });
}

} // namespace
