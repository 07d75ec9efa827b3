// SPDX-License-Identifier: GPL-2.0-or-later
// State of the simulated shared-memory driver, kept in a directory so that
// several processes (the program under test, pixmemctl, a test) share it:
//
//   areas   the area table, one line per area: id phys size flags kernel_mem
//   area<N> the page-aligned window of area N, as a mapping of it shows it;
//           beyond it, what is left of longer windows it had before (the
//           file never shrinks, so that older mappings stay valid)
//   log     the request log, one line per request, in order
//   fail    the step that is made to fail ("open", "info" or "mmap"), if any
//   dev     the file that stands behind a descriptor of the device
#ifndef VURAZIVARU_SIM_SIMSTATE_H
#define VURAZIVARU_SIM_SIMSTATE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Page size of the simulated driver's mappings.
inline constexpr uint32_t SimPageSize = 4096;

// Default area 1, as a fresh directory has it: 0xa40 bytes into its page, so
// that the window is two pages and the area starts inside the first.
inline constexpr uint32_t SimDefaultPhys = 0x07e00a40;
inline constexpr int32_t SimDefaultSize = 0x1000;
inline constexpr int32_t SimDefaultFlags = 0x3;
// Kernel addresses of areas: the physical address plus this.
inline constexpr uint32_t SimKernelBase = 0xc0000000;

// Fill byte of the window bytes that lie outside the area.
inline constexpr unsigned char SimOutsideByte = 0xa5;

// One named field of the HD shared area (a 32-bit little-endian word) with
// the value a fresh directory gives it.
struct tSimField {
  const char *name; // name as pixmemctl takes and shows it
  uint32_t offset;  // byte offset from the area's first byte
  int32_t initial;  // value after init
};

// The HD fields in the order of their offsets, ended by a null name.
extern const tSimField SimFields[];
// Looks up a field by name; null for an unknown name.
const tSimField *SimFindField(const std::string &Name);

// One area of the simulated driver.
struct tSimArea {
  int32_t id;          // area id
  uint32_t phys;       // physical address of its first byte
  int32_t size;        // size in bytes
  int32_t flags;       // flags as given at creation
  uint32_t kernel_mem; // kernel address of its first byte
};

// Offset of the area's first byte in its window (and in its file).
uint32_t SimWindowOffset(const tSimArea &Area);
// Length of the area's window: from its page's start to its end, whole pages.
uint32_t SimWindowLength(const tSimArea &Area);
// Name of an error number as the log writes it ("EINVAL"), or its number.
std::string SimErrnoName(int Error);

// The simulator's state directory and the operations on it. Failures come
// back as an error number (0 for success) or false; nothing is printed.
class cPixmemSim {
private:
  std::string dir; // the state directory
  // Replaces the area table by Areas.
  bool Save(const std::vector<tSimArea> &Areas) const;
  // Rewrites the window file of Area in place with Bytes, from its start;
  // the file never shrinks.
  bool WriteWindow(const tSimArea &Area, const std::vector<unsigned char> &Bytes) const;
  // Reads the bytes of Area from its window file.
  bool ReadArea(const tSimArea &Area, std::vector<unsigned char> &Bytes) const;
  // Lays the bytes of area Old out in a window for New: 0 or an error number.
  int Relayout(const tSimArea &Old, const tSimArea &New);
  // Changes area Id as Edit says, its window following; an error number.
  int Change(int Id, const std::function<void(tSimArea &)> &Edit);
public:
  // State in directory Dir; nothing is touched yet.
  explicit cPixmemSim(const std::string &Dir);
  // The directory.
  const std::string &Dir() const { return dir; }
  // Path of file Name in the directory.
  std::string Path(const std::string &Name) const;
  // Path of the window file of area Id.
  std::string AreaFile(int Id) const;
  // True when the directory has an area table.
  bool Initialised() const;
  // Fresh state: the directory (made if missing) gets area 1 with the
  // default HD fields, an empty log and no failure. Other files stay.
  int Init();
  // Init unless the directory has an area table already.
  int EnsureInit();
  // Reads the area table.
  bool Areas(std::vector<tSimArea> &Areas) const;
  // Looks up area Id.
  bool Find(int Id, tSimArea &Area) const;
  // Makes area Id of Size bytes after the others: 0, EEXIST or EINVAL.
  int Create(int Id, int32_t Size, int32_t Flags);
  // Removes area Id and its file: 0 or EINVAL.
  int Destroy(int Id);
  // Gives area Id the physical address Phys; its bytes move with it.
  int Move(int Id, uint32_t Phys);
  // Gives area Id the size Size; bytes beyond a smaller size are lost,
  // bytes of a larger one are zero.  Move and Resize leave an older, longer
  // mapping valid: the window file keeps its length.
  int Resize(int Id, int32_t Size);
  // Reads the little-endian word at Offset of area Id.
  bool ReadWord(int Id, uint32_t Offset, int32_t &Value) const;
  // Writes the little-endian word at Offset of area Id.
  bool WriteWord(int Id, uint32_t Offset, int32_t Value) const;
  // The failing step: from the fail file, else from PIXMEMSIM_FAIL; "" for none.
  std::string Failure() const;
  // Sets the failing step ("open", "info", "mmap"); "none" makes nothing
  // fail (also against PIXMEMSIM_FAIL); "" removes the setting.
  bool SetFailure(const std::string &What) const;
  // Appends one line to the request log.
  void Log(const std::string &Line) const;
  // Reads the whole request log.
  bool ReadLog(std::string &Text) const;
};

#endif
