// SPDX-License-Identifier: GPL-2.0-or-later
#include "sim/simstate.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Keeps the simulated driver's state in plain files, so that separate processes see each other's
// changes. The object holds just the directory name: an operation on an area reads the table anew,
// finds its entry, and from that works out where the area's bytes lie in its window file. The
// table is replaced by rename, while window files are written in place because they may be mapped.
// Operations that lay out a window write it before they save the table entry that describes it.
// Init or EnsureInit has to come first, as the area operations fail without a table.
const tSimField SimFields[] = {
  { "w", 0x018, 1920 },        { "h", 0x01c, 1080 },        { "format_counter", 0x038, 0 },
  { "autoformat", 0x040, 1 },  { "c_w", 0x044, 720 },       { "c_h", 0x048, 576 },
  { "osd_counter", 0x79c, 0 }, { "osd_alpha", 0x7ec, 255 }, { "placement", 0x7f4, -1 },
  { "placement2", 0x7f8, -1 }, { nullptr, 0, 0 },
};

namespace {

// Largest area the simulator makes, to keep its files small.
constexpr int32_t MaxAreaSize = 64 * 1024 * 1024;

// The whole content of file Path.
bool ReadText(const std::string &Path, std::string &Text)
{
  int fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  Text.clear();
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof(buf))) > 0)
    Text.append(buf, size_t(n));
  close(fd);
  // Zero from read means end of file, so an empty file succeeds. After a read error Text holds
  // what came before it and the result is false.
  return n == 0;
}

// Writes all of Data to Fd at Offset.
bool WriteAll(int Fd, const void *Data, size_t Size, off_t Offset)
{
  const char *p = static_cast<const char *>(Data);
  while (Size > 0) {
    // pwrite may store fewer bytes than asked, so the loop goes on from where it stopped. A result
    // of 0 counts as failure, which also keeps the loop from spinning.
    ssize_t n = pwrite(Fd, p, Size, Offset);
    if (n <= 0)
      return false;
    p += n;
    Size -= size_t(n);
    Offset += n;
  }
  return true;
}

// Replaces file Path by Text in one step, so that readers never see half of it.
bool ReplaceText(const std::string &Path, const std::string &Text)
{
  // The temporary file lies beside the target because rename is atomic only within one file
  // system. On failure it is removed and the old content of Path stays.
  std::string tmp = Path + ".new";
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  bool ok = WriteAll(fd, Text.data(), Text.size(), 0);
  // close stands first in the condition so that it runs even after a failed write; its own error
  // also blocks the rename.
  ok = close(fd) == 0 && ok;
  if (ok && rename(tmp.c_str(), Path.c_str()) == 0)
    return true;
  unlink(tmp.c_str());
  return false;
}

// The little-endian word at P.
int32_t GetLittle(const unsigned char *P)
{
  // Each byte is widened to unsigned before the shift, since a top byte of 0x80 or more shifted by
  // 24 would overflow an int.
  return int32_t(uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24);
}

// Stores Value as a little-endian word at P.
void PutLittle(unsigned char *P, int32_t Value)
{
  uint32_t v = uint32_t(Value);
  for (int i = 0; i < 4; i++)
    P[i] = static_cast<unsigned char>(v >> (8 * i));
}

// One line of the area table.
std::string AreaLine(const tSimArea &A)
{
  char line[128];
  // The default area gives "1 0x07e00a40 0x1000 0x3 0xc7e00a40". Areas() parses these five fields
  // in the same order, so both must change together.
  snprintf(line, sizeof(line), "%" PRId32 " 0x%08" PRIx32 " 0x%" PRIx32 " 0x%" PRIx32 " 0x%08" PRIx32 "\n", A.id,
           A.phys, uint32_t(A.size), uint32_t(A.flags), A.kernel_mem);
  return line;
}

// True when an area of Size bytes at Phys is one the simulator keeps.
bool Plausible(uint32_t Phys, int32_t Size)
{
  // The sum is taken in 64 bits so that it cannot wrap: Phys 0xfffff000 with Size 0x1000 gives
  // 0x100000000 and is refused, while Size 0xfff is accepted.
  return Size > 0 && Size <= MaxAreaSize && uint64_t(Phys) + uint64_t(Size) <= UINT32_MAX;
}

} // namespace

const tSimField *SimFindField(const std::string &Name)
{
  for (const tSimField *f = SimFields; f->name; f++) {
    if (Name == f->name)
      return f;
  }
  return nullptr;
}

uint32_t SimWindowOffset(const tSimArea &Area)
{
  return Area.phys & (SimPageSize - 1);
}

uint32_t SimWindowLength(const tSimArea &Area)
{
  // For the default area, offset 0xa40 plus size 0x1000 ends at 0x1a40, which rounds up to 0x2000,
  // two pages. An end already on a page boundary adds no page.
  uint64_t end = uint64_t(SimWindowOffset(Area)) + uint64_t(uint32_t(Area.size));
  return uint32_t((end + SimPageSize - 1) & ~uint64_t(SimPageSize - 1));
}

std::string SimErrnoName(int Error)
{
  static const struct {
    int error;
    const char *name;
  } names[] = {
    { EBADF, "EBADF" },   { EEXIST, "EEXIST" }, { EFAULT, "EFAULT" }, { EINVAL, "EINVAL" }, { EIO, "EIO" },
    { ENODEV, "ENODEV" }, { ENOENT, "ENOENT" }, { ENOMEM, "ENOMEM" }, { ENOTTY, "ENOTTY" }, { ENXIO, "ENXIO" },
  };
  for (const auto &n : names) {
    if (n.error == Error)
      return n.name;
  }
  return "errno " + std::to_string(Error);
}

cPixmemSim::cPixmemSim(const std::string &Dir) : dir(Dir)
{
}

std::string cPixmemSim::Path(const std::string &Name) const
{
  return dir + "/" + Name;
}

std::string cPixmemSim::AreaFile(int Id) const
{
  return Path("area" + std::to_string(Id));
}

bool cPixmemSim::Initialised() const
{
  return access(Path("areas").c_str(), F_OK) == 0;
}

bool cPixmemSim::Save(const std::vector<tSimArea> &List) const
{
  std::string text;
  for (const tSimArea &a : List)
    text += AreaLine(a);
  return ReplaceText(Path("areas"), text);
}

bool cPixmemSim::Areas(std::vector<tSimArea> &List) const
{
  std::string text;
  if (!ReadText(Path("areas"), text))
    return false;
  List.clear();
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    long long id;
    unsigned long long phys, size, flags, kmem;
    // A line without all five fields is skipped, not reported. Size and flags go through uint32_t
    // so that negative flags, printed as 0xffffffff for -1, come back unchanged.
    if (sscanf(line.c_str(), "%lld %llx %llx %llx %llx", &id, &phys, &size, &flags, &kmem) == 5)
      List.push_back(
        { int32_t(id), uint32_t(phys), int32_t(uint32_t(size)), int32_t(uint32_t(flags)), uint32_t(kmem) });
  }
  return true;
}

bool cPixmemSim::Find(int Id, tSimArea &Area) const
{
  std::vector<tSimArea> list;
  if (!Areas(list))
    return false;
  for (const tSimArea &a : list) {
    if (a.id == Id) {
      Area = a;
      return true;
    }
  }
  return false;
}

bool cPixmemSim::WriteWindow(const tSimArea &Area, const std::vector<unsigned char> &Bytes) const
{
  // Rewritten in place: a process that has the file mapped sees the change.
  // The file only grows: a mapping of a longer window made earlier stays
  // valid to its end, as a driver's memory does not vanish under a mapping.
  int fd = open(AreaFile(Area.id).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  struct stat st;
  // Only a file shorter than Bytes is lengthened. Opening with O_TRUNC instead would cut pages
  // from under a live mapping, and touching those raises SIGBUS.
  bool ok = fstat(fd, &st) == 0 && (uint64_t(st.st_size) >= Bytes.size() || ftruncate(fd, off_t(Bytes.size())) == 0) &&
            WriteAll(fd, Bytes.data(), Bytes.size(), 0);
  ok = close(fd) == 0 && ok;
  return ok;
}

bool cPixmemSim::ReadArea(const tSimArea &Area, std::vector<unsigned char> &Bytes) const
{
  Bytes.assign(size_t(Area.size), 0);
  int fd = open(AreaFile(Area.id).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  ssize_t n = pread(fd, Bytes.data(), Bytes.size(), off_t(SimWindowOffset(Area)));
  close(fd);
  return n >= 0; // a short file reads as zeros beyond its end
}

int cPixmemSim::Relayout(const tSimArea &Old, const tSimArea &New)
{
  // Old and new window share one file, so the old bytes are all read into memory before any are
  // overwritten. Growing the default area to 0x2000 bytes pads the copy with 0x1000 zeros and
  // gives a window of 0x3000 bytes, with the area again at 0xa40.
  std::vector<unsigned char> area;
  if (!ReadArea(Old, area))
    return EIO;
  area.resize(size_t(New.size), 0);
  std::vector<unsigned char> window(SimWindowLength(New), SimOutsideByte);
  std::copy(area.begin(), area.end(), window.begin() + SimWindowOffset(New));
  return WriteWindow(New, window) ? 0 : EIO;
}

int cPixmemSim::Init()
{
  // An existing directory is fine. mkdir makes one level only, so a missing parent comes back as
  // ENOENT.
  if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
    return errno;
  std::vector<tSimArea> old;
  // The old table is the only record of which window files exist, so they are removed before it is
  // replaced. A directory without a table has nothing to remove.
  if (Areas(old)) {
    for (const tSimArea &a : old)
      unlink(AreaFile(a.id).c_str());
  }
  tSimArea hsa = { 1, SimDefaultPhys, SimDefaultSize, SimDefaultFlags, SimKernelBase + SimDefaultPhys };
  std::vector<unsigned char> window(SimWindowLength(hsa), SimOutsideByte);
  unsigned char *first = window.data() + SimWindowOffset(hsa);
  // Of the 0x2000 window bytes, the first 0xa40 and the last 0x5c0 keep the outside byte; the
  // 0x1000 between become zero, then take the field defaults.
  std::fill(first, first + hsa.size, 0);
  for (const tSimField *f = SimFields; f->name; f++)
    PutLittle(first + f->offset, f->initial);
  // The table comes after the window, so that in a new directory Initialised() turns true only
  // once area 1 has its file.
  if (!WriteWindow(hsa, window) || !Save({ hsa }) || !ReplaceText(Path("log"), ""))
    return EIO;
  unlink(Path("fail").c_str());
  return 0;
}

int cPixmemSim::EnsureInit()
{
  return Initialised() ? 0 : Init();
}

int cPixmemSim::Create(int Id, int32_t Size, int32_t Flags)
{
  std::vector<tSimArea> list;
  if (!Areas(list))
    return EIO;
  uint64_t end = 0;
  for (const tSimArea &a : list) {
    if (a.id == Id)
      return EEXIST;
    end = std::max(end, uint64_t(a.phys) + uint64_t(uint32_t(a.size)));
  }
  // The new area starts on the first page boundary at or after the highest end: behind the default
  // area, 0x07e01a40 rounds up to 0x07e02000. With an empty table it starts at 0.
  uint32_t phys = uint32_t((end + SimPageSize - 1) & ~uint64_t(SimPageSize - 1));
  if (!Plausible(phys, Size))
    return EINVAL;
  tSimArea area = { Id, phys, Size, Flags, SimKernelBase + phys };
  std::vector<unsigned char> window(SimWindowLength(area), 0);
  if (!WriteWindow(area, window))
    return EIO;
  list.push_back(area);
  return Save(list) ? 0 : EIO;
}

int cPixmemSim::Destroy(int Id)
{
  std::vector<tSimArea> list;
  if (!Areas(list))
    return EIO;
  auto it = std::find_if(list.begin(), list.end(), [Id](const tSimArea &a) { return a.id == Id; });
  if (it == list.end())
    return EINVAL;
  list.erase(it);
  // The table is saved before the file goes, so a failed save leaves the area whole.
  if (!Save(list))
    return EIO;
  unlink(AreaFile(Id).c_str());
  return 0;
}

int cPixmemSim::Change(int Id, const std::function<void(tSimArea &)> &Edit)
{
  std::vector<tSimArea> list;
  if (!Areas(list))
    return EIO;
  for (tSimArea &a : list) {
    if (a.id != Id)
      continue;
    // Edit works on a copy, because Relayout needs the old position as well as the new one, and a
    // refused change must leave the entry as it was.
    tSimArea changed = a;
    Edit(changed);
    if (!Plausible(changed.phys, changed.size))
      return EINVAL;
    if (int error = Relayout(a, changed))
      return error;
    a = changed;
    return Save(list) ? 0 : EIO;
  }
  return EINVAL;
}

int cPixmemSim::Move(int Id, uint32_t Phys)
{
  return Change(Id, [Phys](tSimArea &a) {
    // Both addresses change together to keep kernel_mem at SimKernelBase plus phys, as Init and
    // Create set it.
    a.phys = Phys;
    a.kernel_mem = SimKernelBase + Phys;
  });
}

int cPixmemSim::Resize(int Id, int32_t Size)
{
  return Change(Id, [Size](tSimArea &a) { a.size = Size; });
}

namespace {

// Opens the window file of area Id of Sim with Flags for the word at
// Offset, which must lie inside the area: the descriptor, and the word's
// place in the file in At; -1 where there is no such word.
int OpenWord(const cPixmemSim &Sim, int Id, uint32_t Offset, int Flags, off_t &At)
{
  tSimArea area;
  // The whole word must fit: with size 0x1000 the last valid offset is 0xffc. The 64-bit sum keeps
  // an offset near UINT32_MAX from wrapping to a small one. The caller closes the descriptor.
  if (!Sim.Find(Id, area) || uint64_t(Offset) + 4 > uint64_t(uint32_t(area.size)))
    return -1;
  At = off_t(SimWindowOffset(area) + Offset);
  return open(Sim.AreaFile(Id).c_str(), Flags | O_CLOEXEC);
}

} // namespace

bool cPixmemSim::ReadWord(int Id, uint32_t Offset, int32_t &Value) const
{
  off_t at;
  int fd = OpenWord(*this, Id, Offset, O_RDONLY, at);
  if (fd < 0)
    return false;
  unsigned char bytes[4];
  // A word cut short by the end of the file is a failure here, and Value then keeps what it had.
  bool ok = pread(fd, bytes, 4, at) == 4;
  close(fd);
  if (ok)
    Value = GetLittle(bytes);
  return ok;
}

bool cPixmemSim::WriteWord(int Id, uint32_t Offset, int32_t Value) const
{
  off_t at;
  int fd = OpenWord(*this, Id, Offset, O_RDWR, at);
  if (fd < 0)
    return false;
  unsigned char bytes[4];
  PutLittle(bytes, Value);
  bool ok = WriteAll(fd, bytes, 4, at);
  ok = close(fd) == 0 && ok;
  return ok;
}

std::string cPixmemSim::Failure() const
{
  std::string text;
  // The environment counts only when the fail file cannot be read; an empty file still overrides
  // it and means no failure.
  if (!ReadText(Path("fail"), text)) {
    const char *env = getenv("PIXMEMSIM_FAIL");
    text = env ? env : "";
  }
  // Strips the newline that SetFailure writes, so that the text compares equal to a bare step
  // name.
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\t'; }),
             text.end());
  return text == "none" ? "" : text;
}

bool cPixmemSim::SetFailure(const std::string &What) const
{
  if (What.empty())
    return unlink(Path("fail").c_str()) == 0 || errno == ENOENT;
  // "none" is kept as a word: it overrides PIXMEMSIM_FAIL.
  return ReplaceText(Path("fail"), What + "\n");
}

void cPixmemSim::Log(const std::string &Line) const
{
  // O_APPEND places each write at the current end of the file, even when several processes have
  // the log open. A log that cannot be opened is passed over silently, and the caller learns
  // nothing of it.
  int fd = open(Path("log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0)
    return;
  std::string text = Line + "\n";
  ssize_t n = write(fd, text.data(), text.size()); // one write: lines of processes do not mix
  (void)n;
  close(fd);
}

bool cPixmemSim::ReadLog(std::string &Text) const
{
  return ReadText(Path("log"), Text);
}
