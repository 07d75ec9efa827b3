// SPDX-License-Identifier: GPL-2.0-or-later
// The simulated shared-memory driver: stands in for the kernel driver at the
// system-call boundary. It answers open, ioctl, mmap, munmap and close for
// "/dev/pixmem" from the state directory named by PIXMEMSIM_DIR (see
// simstate.h) and passes every other call on to the C library. Without
// PIXMEMSIM_DIR it passes everything on, so the device is really missing.
//
// Loaded with LD_PRELOAD, or linked into a program before the C library.
#undef _FILE_OFFSET_BITS
#undef _TIME_BITS
#undef _FORTIFY_SOURCE

#include "sim/simstate.h"

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// The requests the driver answers, as the client sends them.
enum eSimRequest : unsigned long {
  eReqInfo = 0xC0046401ul,
  eReqSelect = 0xC0046402ul,
  eReqCreate = 0xC0046403ul,
  eReqDestroy = 0xC0046404ul,
  eReqStatus = 0x80046405ul,
  eReqReset = 0x80046406ul,
  eReqUnmap = 0xC0046407ul,
  eReqRoot = 0x80046408ul,
};

// The record of the info and create requests: nine 32-bit words in the
// host's byte order, as a kernel driver exchanges them.
struct tSimRecord {
  int32_t id;
  uint32_t phys;
  uint32_t word2;
  uint32_t word3;
  int32_t size;
  uint32_t word5;
  int32_t flags;
  uint32_t word7;
  uint32_t kernel_mem;
};
static_assert(sizeof(tSimRecord) == 36);

// One open descriptor of the device.
struct tSimDevice {
  std::string dir;   // state directory at open time
  int selected = -1; // area id of the next mapping; -1 for none
};

// One mapping made through the device.
struct tSimMapping {
  std::string dir; // state directory of the device it came from
  size_t length;   // length given to mmap
  int id;          // area mapped
};

// The simulator's process-wide tables. Recursive because the state code
// calls open, close and mmap itself, and those come back here.
struct tSimTables {
  std::recursive_mutex lock;              // held while a call on the device is answered
  std::map<int, tSimDevice> devices;      // open descriptors of the device
  std::map<void *, tSimMapping> mappings; // mappings made through them, by base
};

// The tables of the process.
tSimTables &Tables()
{
  static tSimTables *tables = new tSimTables; // never destroyed: calls may come after exit
  return *tables;
}

// The C library's function Name.
template <typename F>
F Next(const char *Name)
{
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, Name));
}

using tOpen = int (*)(const char *, int, ...);
using tOpenAt = int (*)(int, const char *, int, ...);
using tOpen2 = int (*)(const char *, int);
using tIoctl = int (*)(int, unsigned long, ...);
using tMmap = void *(*)(void *, size_t, int, int, int, off_t);
using tMmap64 = void *(*)(void *, size_t, int, int, int, off64_t);
using tMunmap = int (*)(void *, size_t);
using tClose = int (*)(int);

// The functions that the calls not meant for the device go on to, looked up once.
tOpen RealOpen()
{
  static const tOpen f = Next<tOpen>("open");
  return f;
}
tOpen RealOpen64()
{
  static const tOpen f = Next<tOpen>("open64");
  return f;
}
tOpenAt RealOpenAt()
{
  static const tOpenAt f = Next<tOpenAt>("openat");
  return f;
}
tOpenAt RealOpenAt64()
{
  static const tOpenAt f = Next<tOpenAt>("openat64");
  return f;
}
tOpen2 RealOpen2()
{
  static const tOpen2 f = Next<tOpen2>("__open_2");
  return f;
}
tOpen2 RealOpen64_2()
{
  static const tOpen2 f = Next<tOpen2>("__open64_2");
  return f;
}
tIoctl RealIoctl()
{
  static const tIoctl f = Next<tIoctl>("ioctl");
  return f;
}
tMmap RealMmap()
{
  static const tMmap f = Next<tMmap>("mmap");
  return f;
}
tMmap64 RealMmap64()
{
  static const tMmap64 f = Next<tMmap64>("mmap64");
  return f;
}
tMunmap RealMunmap()
{
  static const tMunmap f = Next<tMunmap>("munmap");
  return f;
}
tClose RealClose()
{
  static const tClose f = Next<tClose>("close");
  return f;
}

constexpr const char *DevicePath = "/dev/pixmem";

// True for the device's path.
bool IsDevice(const char *Path)
{
  return Path && strcmp(Path, DevicePath) == 0;
}

// True when Flags need the mode argument of open.
bool NeedsMode(int Flags)
{
  return (Flags & O_CREAT) || (Flags & O_TMPFILE) == O_TMPFILE;
}

// Result part of a log line: the value, or -1 and the error's name.
std::string Outcome(long Result, int Error)
{
  if (Result == -1)
    return "-1 " + SimErrnoName(Error);
  return std::to_string(Result);
}

// Logs one line "Text -> outcome" into Dir's request log.
void LogLine(const std::string &Dir, const char *Text, long Result, int Error)
{
  cPixmemSim(Dir).Log(std::string(Text) + " -> " + Outcome(Result, Error));
}

// Opens the device: a descriptor of the state directory's dev file.
int SimOpen(int Flags)
{
  const char *env = getenv("PIXMEMSIM_DIR");
  std::string dir = env;
  cPixmemSim sim(dir);
  char text[64];
  snprintf(text, sizeof(text), "open %s flags=0x%x", DevicePath, unsigned(Flags));
  if (sim.EnsureInit() != 0) {
    errno = ENXIO;
    return -1;
  }
  std::lock_guard<std::recursive_mutex> guard(Tables().lock);
  if (sim.Failure() == "open") {
    LogLine(dir, text, -1, ENXIO);
    errno = ENXIO;
    return -1;
  }
  int fd = RealOpen()(sim.Path("dev").c_str(), O_RDWR | O_CREAT | (Flags & O_CLOEXEC), 0644);
  int error = errno;
  if (fd >= 0)
    Tables().devices[fd] = tSimDevice{ dir, -1 };
  LogLine(dir, text, fd, error);
  errno = error;
  return fd;
}

// The device behind Fd, or null when Fd is no descriptor of it. Needs the lock.
tSimDevice *FindDevice(int Fd)
{
  auto it = Tables().devices.find(Fd);
  return it == Tables().devices.end() ? nullptr : &it->second;
}

// Fills Record from area Record->id: 0, or an error number.
int SimInfo(const cPixmemSim &Sim, tSimRecord *Record, char *Text, size_t Size)
{
  if (!Record) {
    snprintf(Text, Size, "info 0x%lx arg=null", static_cast<unsigned long>(eReqInfo));
    return EFAULT;
  }
  snprintf(Text, Size, "info 0x%lx id=%" PRId32, static_cast<unsigned long>(eReqInfo), Record->id);
  if (Sim.Failure() == "info")
    return EIO;
  tSimArea area;
  if (!Sim.Find(Record->id, area))
    return EINVAL;
  Record->phys = area.phys;
  Record->size = area.size;
  Record->flags = area.flags;
  Record->kernel_mem = area.kernel_mem;
  return 0;
}

// Makes the area the record describes: 0, or an error number.
int SimCreate(cPixmemSim &Sim, const tSimRecord *Record, char *Text, size_t Size)
{
  if (!Record) {
    snprintf(Text, Size, "create 0x%lx arg=null", static_cast<unsigned long>(eReqCreate));
    return EFAULT;
  }
  snprintf(Text, Size, "create 0x%lx id=%" PRId32 " phys=0x%" PRIx32 " size=0x%" PRIx32 " flags=0x%" PRIx32,
           static_cast<unsigned long>(eReqCreate), Record->id, Record->phys, uint32_t(Record->size),
           uint32_t(Record->flags));
  return Sim.Create(Record->id, Record->size, Record->flags);
}

// Answers one request of a descriptor of the device. Result and error in
// the C library's way; Args holds the argument, if the request takes one.
long SimRequest(tSimDevice &Dev, unsigned long Request, va_list Args, char *Text, size_t Size, int &Error)
{
  cPixmemSim sim(Dev.dir);
  std::vector<tSimArea> areas;
  tSimArea area;
  Error = 0;
  switch (Request) {
    case eReqInfo:
      Error = SimInfo(sim, static_cast<tSimRecord *>(va_arg(Args, void *)), Text, Size);
      return Error ? -1 : 0;
    case eReqCreate:
      Error = SimCreate(sim, static_cast<const tSimRecord *>(va_arg(Args, void *)), Text, Size);
      return Error ? -1 : 0;
    case eReqSelect:
    case eReqDestroy:
    case eReqUnmap: {
      int id = int(static_cast<unsigned int>(va_arg(Args, unsigned long)));
      const char *name = Request == eReqSelect ? "select" : Request == eReqDestroy ? "destroy" : "unmap";
      snprintf(Text, Size, "%s 0x%lx id=%d", name, Request, id);
      if (Request == eReqDestroy)
        Error = sim.Destroy(id);
      else if (!sim.Find(id, area))
        Error = EINVAL;
      if (Request == eReqSelect)
        Dev.selected = Error ? -1 : id;
      return Error ? -1 : 0;
    }
    case eReqStatus:
      snprintf(Text, Size, "status 0x%lx", Request);
      if (!sim.Areas(areas))
        Error = EIO;
      return Error ? -1 : long(areas.size());
    case eReqReset: snprintf(Text, Size, "reset 0x%lx", Request); return 0;
    case eReqRoot:
      snprintf(Text, Size, "root 0x%lx", Request);
      if (!sim.Areas(areas) || areas.empty()) {
        Error = ENOENT;
        return -1;
      }
      area = areas.front();
      for (const tSimArea &a : areas)
        area = a.id < area.id ? a : area;
      return area.id;
    default:
      snprintf(Text, Size, "unknown 0x%lx", Request);
      Error = ENOTTY;
      return -1;
  }
}

// Maps the selected area of the device: its window file, shared.
void *SimMap(tSimDevice &Dev, void *Addr, size_t Length, int Prot, int Flags, int64_t Offset)
{
  cPixmemSim sim(Dev.dir);
  char text[128];
  snprintf(text, sizeof(text), "mmap len=0x%zx off=0x%" PRIx64 " id=%d", Length, uint64_t(Offset), Dev.selected);
  tSimArea area;
  int error = 0;
  if (sim.Failure() == "mmap")
    error = ENOMEM;
  else if (Dev.selected < 0 || !sim.Find(Dev.selected, area))
    error = EINVAL;
  else if (Offset != 0 || Length == 0 || Length > SimWindowLength(area) || !(Flags & MAP_SHARED))
    error = EINVAL;
  void *base = MAP_FAILED;
  if (!error) {
    int fd = RealOpen()(sim.AreaFile(area.id).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
      error = EIO;
    else {
      base = RealMmap()(Addr, Length, Prot, Flags, fd, 0);
      error = base == MAP_FAILED ? errno : 0;
      RealClose()(fd);
    }
  }
  if (error) {
    sim.Log(std::string(text) + " -> " + Outcome(-1, error));
    errno = error;
    return MAP_FAILED;
  }
  char result[32];
  snprintf(result, sizeof(result), " -> %p", base);
  sim.Log(text + std::string(result));
  Tables().mappings[base] = tSimMapping{ Dev.dir, Length, area.id };
  return base;
}

// The mmap of both offset widths.
void *Map(void *Addr, size_t Length, int Prot, int Flags, int Fd, int64_t Offset, bool Wide)
{
  {
    std::lock_guard<std::recursive_mutex> guard(Tables().lock);
    if (tSimDevice *dev = FindDevice(Fd))
      return SimMap(*dev, Addr, Length, Prot, Flags, Offset);
  }
  if (Wide)
    return RealMmap64()(Addr, Length, Prot, Flags, Fd, off64_t(Offset));
  return RealMmap()(Addr, Length, Prot, Flags, Fd, off_t(Offset));
}

// Any open of Path: the simulated device where Path is the device and the
// simulator is on, else what the C library's own call Real opens.
template <typename F>
int Open(const char *Path, int Flags, F Real)
{
  if (IsDevice(Path) && getenv("PIXMEMSIM_DIR"))
    return SimOpen(Flags);
  return Real();
}

} // namespace

// Reads the mode argument of an open into Mode where Flags ask for one. A
// macro: only the variadic function itself may read its arguments.
#define VZ_MODE_ARGUMENT(Flags, Mode)                                                                                  \
  do {                                                                                                                 \
    if (NeedsMode(Flags)) {                                                                                            \
      va_list ap;                                                                                                      \
      va_start(ap, Flags);                                                                                             \
      Mode = va_arg(ap, mode_t);                                                                                       \
      va_end(ap);                                                                                                      \
    }                                                                                                                  \
  } while (0)

// The calls the simulator stands in for, under the C library's names.
extern "C" {

// The checked opens that fortified programs call instead of open.
int __open_2(const char *Path, int Flags);
int __open64_2(const char *Path, int Flags);

int open(const char *Path, int Flags, ...)
{
  mode_t mode = 0;
  VZ_MODE_ARGUMENT(Flags, mode);
  return Open(Path, Flags, [&] { return RealOpen()(Path, Flags, mode); });
}

int open64(const char *Path, int Flags, ...)
{
  mode_t mode = 0;
  VZ_MODE_ARGUMENT(Flags, mode);
  return Open(Path, Flags, [&] { return RealOpen64()(Path, Flags, mode); });
}

int openat(int DirFd, const char *Path, int Flags, ...)
{
  mode_t mode = 0;
  VZ_MODE_ARGUMENT(Flags, mode);
  return Open(Path, Flags, [&] { return RealOpenAt()(DirFd, Path, Flags, mode); });
}

int openat64(int DirFd, const char *Path, int Flags, ...)
{
  mode_t mode = 0;
  VZ_MODE_ARGUMENT(Flags, mode);
  return Open(Path, Flags, [&] { return RealOpenAt64()(DirFd, Path, Flags, mode); });
}

int __open_2(const char *Path, int Flags)
{
  return Open(Path, Flags, [&] { return RealOpen2()(Path, Flags); });
}

int __open64_2(const char *Path, int Flags)
{
  return Open(Path, Flags, [&] { return RealOpen64_2()(Path, Flags); });
}

int ioctl(int Fd, unsigned long Request, ...) noexcept
{
  va_list ap;
  va_start(ap, Request);
  std::unique_lock<std::recursive_mutex> guard(Tables().lock);
  if (tSimDevice *dev = FindDevice(Fd)) {
    char text[160];
    int error;
    long result = SimRequest(*dev, Request, ap, text, sizeof(text), error);
    va_end(ap);
    LogLine(dev->dir, text, result, error);
    errno = error;
    return int(result);
  }
  guard.unlock();
  void *arg = va_arg(ap, void *);
  va_end(ap);
  return RealIoctl()(Fd, Request, arg);
}

void *mmap(void *Addr, size_t Length, int Prot, int Flags, int Fd, off_t Offset) noexcept
{
  return Map(Addr, Length, Prot, Flags, Fd, Offset, false);
}

void *mmap64(void *Addr, size_t Length, int Prot, int Flags, int Fd, off64_t Offset) noexcept
{
  return Map(Addr, Length, Prot, Flags, Fd, Offset, true);
}

int munmap(void *Addr, size_t Length) noexcept
{
  std::unique_lock<std::recursive_mutex> guard(Tables().lock);
  auto it = Tables().mappings.find(Addr);
  if (it == Tables().mappings.end()) {
    guard.unlock();
    return RealMunmap()(Addr, Length);
  }
  tSimMapping mapping = it->second;
  int result = RealMunmap()(Addr, Length);
  int error = errno;
  if (result == 0)
    Tables().mappings.erase(it);
  char text[96];
  snprintf(text, sizeof(text), "munmap len=0x%zx id=%d", Length, mapping.id);
  LogLine(mapping.dir, text, result, error);
  errno = error;
  return result;
}

int close(int Fd)
{
  std::unique_lock<std::recursive_mutex> guard(Tables().lock);
  auto it = Tables().devices.find(Fd);
  if (it == Tables().devices.end()) {
    guard.unlock();
    return RealClose()(Fd);
  }
  std::string dir = it->second.dir;
  Tables().devices.erase(it);
  int result = RealClose()(Fd);
  int error = errno;
  char text[32];
  snprintf(text, sizeof(text), "close fd=%d", Fd);
  LogLine(dir, text, result, error);
  errno = error;
  return result;
}

} // extern "C"
