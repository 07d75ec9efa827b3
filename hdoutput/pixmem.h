// SPDX-License-Identifier: GPL-2.0-or-later
// Client of the shared-memory driver behind "/dev/pixmem": the process-wide
// device descriptor, the driver's control requests and the mapping of areas.
#ifndef VURAZIVARU_HDOUTPUT_PIXMEM_H
#define VURAZIVARU_HDOUTPUT_PIXMEM_H

#include <cstddef>
#include <cstdint>

// The device node of the shared-memory driver.
inline constexpr const char *PixmemDevice = "/dev/pixmem";

// Size of one page of the driver's mappings.
inline constexpr uint32_t PixmemPageSize = 4096;

// Direction field of a control request number.
enum ePixmemDirection : uint32_t {
  ePixmemRead = 2,      // the driver writes to the caller
  ePixmemReadWrite = 3, // both ways
};

// A control request number in the kernel's generic layout: direction in
// bits 30-31, argument size in bits 16-29, type in bits 8-15, number in
// bits 0-7. Built here and not with the system's _IOR/_IOWR macros, because
// those use a different layout on some architectures (MIPS) while the
// driver expects these exact numbers everywhere.
constexpr uint32_t PixmemRequest(ePixmemDirection Dir, uint32_t Nr)
{
  return (uint32_t(Dir) << 30) | (uint32_t(4) << 16) | (uint32_t('d') << 8) | Nr;
}

// The eight requests of the driver. The size field is 4 for all of them,
// also for the two whose argument points to a tPixmemInfo.
inline constexpr uint32_t PixmemInfo = PixmemRequest(ePixmemReadWrite, 1);    // fill a record by id
inline constexpr uint32_t PixmemSelect = PixmemRequest(ePixmemReadWrite, 2);  // id for the next mapping
inline constexpr uint32_t PixmemCreate = PixmemRequest(ePixmemReadWrite, 3);  // make an area
inline constexpr uint32_t PixmemDestroy = PixmemRequest(ePixmemReadWrite, 4); // remove an area
inline constexpr uint32_t PixmemStatus = PixmemRequest(ePixmemRead, 5);       // driver status
inline constexpr uint32_t PixmemReset = PixmemRequest(ePixmemRead, 6);        // reset the driver
inline constexpr uint32_t PixmemUnmap = PixmemRequest(ePixmemReadWrite, 7);   // mapping of an id removed
inline constexpr uint32_t PixmemRoot = PixmemRequest(ePixmemRead, 8);         // driver root

static_assert(PixmemInfo == 0xC0046401u);
static_assert(PixmemSelect == 0xC0046402u);
static_assert(PixmemCreate == 0xC0046403u);
static_assert(PixmemDestroy == 0xC0046404u);
static_assert(PixmemStatus == 0x80046405u);
static_assert(PixmemReset == 0x80046406u);
static_assert(PixmemUnmap == 0xC0046407u);
static_assert(PixmemRoot == 0x80046408u);

// Area information record exchanged with the driver by the info and create
// requests: nine 32-bit words. The words without a name are the driver's.
struct tPixmemInfo {
  int32_t id;          // area id, set by the caller
  uint32_t phys;       // physical address of the area's first byte
  uint32_t word2;      // not used by the client
  uint32_t word3;      // not used by the client
  int32_t size;        // size of the area in bytes
  uint32_t word5;      // not used by the client
  int32_t flags;       // area flags, passed on unchanged
  uint32_t word7;      // not used by the client
  uint32_t kernel_mem; // kernel address of the area
};

static_assert(sizeof(tPixmemInfo) == 36);
static_assert(offsetof(tPixmemInfo, phys) == 4);
static_assert(offsetof(tPixmemInfo, size) == 16);
static_assert(offsetof(tPixmemInfo, flags) == 24);
static_assert(offsetof(tPixmemInfo, kernel_mem) == 32);

// Handle of one mapped area, made by hd_get_area and released with
// hd_free_area. The driver's values stand where they are in tPixmemInfo.
struct pixmem_area_t {
  int32_t id;          // area id
  uint32_t phys;       // physical address, as the driver reported it
  void *base;          // start of the mapping (a page boundary)
  void *data;          // the area's first byte in this process; null once unmapped
  int32_t size;        // size of the area, as the driver reported it
  uint32_t length;     // length given to the mapping call
  int32_t flags;       // flags, as the driver reported them
  uint32_t unused;     // never set, stays zero
  uint32_t kernel_mem; // kernel address, as the driver reported it
};

// Opens the device unless it is open already. Returns 0 when it is open,
// -1 when it cannot be opened. The argument is not used.
int hd_init(int Unused);
// Closes the device, whatever the descriptor holds. Always returns 0.
int hd_deinit(int Unused);
// Sends the status request; returns its result.
int hd_status();
// Sends the reset request; returns its result.
int pixmem_reset();
// Sends the root request; returns its result.
int pixmem_get_root();
// Kept for the driver's interface; does nothing and returns 0.
int pixmem_local_memory();
// Looks up the area Id and maps it. Returns a new handle, or null.
pixmem_area_t *hd_get_area(int Id);
// Makes the area Id of Size bytes with Flags in the driver (an existing one
// is taken as it is) and maps it as hd_get_area does. Name is not used.
pixmem_area_t *hd_create_area(int Id, char *Name, int Size, int Flags);
// Removes the area of Area in the driver; the handle and its mapping stay.
// Returns the result of the request.
int hd_destroy_area(pixmem_area_t *Area);
// 0 when the driver's record of the area still has the handle's physical
// address and size, 1 when it differs or cannot be had.
int hd_check_area(pixmem_area_t *Area);
// Removes the mapping of Area and tells the driver; null, or an unmapped
// handle, is left alone.
void hd_unmap_area(pixmem_area_t *Area);
// Unmaps Area if still mapped and releases it; null is left alone.
void hd_free_area(pixmem_area_t *Area);

#endif
