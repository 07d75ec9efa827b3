// SPDX-License-Identifier: GPL-2.0-or-later
// Client of the shared-memory driver behind "/dev/pixmem": the process-wide
// device descriptor, the driver's control requests and the mapping of areas.
#ifndef VURAZIVARU_HDOUTPUT_PIXMEM_H
#define VURAZIVARU_HDOUTPUT_PIXMEM_H

#include <cstddef>
#include <stdint.h>

// A check at compile time: a declaration of an array of -1 elements, which
// does not compile, when Condition does not hold. Name says what is checked.
#define PIXMEM_CHECK(Condition, Name) typedef char Name[(Condition) ? 1 : -1]

// The device node of the shared-memory driver.
const char *const PixmemDevice = "/dev/pixmem";

// Size of one page of the driver's mappings.
const uint32_t PixmemPageSize = 4096;

// Direction field of a control request number.
enum ePixmemDirection {
  ePixmemRead = 2,     // the driver writes to the caller
  ePixmemReadWrite = 3 // both ways
};

// A control request number in the kernel's generic layout: direction in
// bits 30-31, argument size in bits 16-29, type in bits 8-15, number in
// bits 0-7. Built here and not with the system's _IOR/_IOWR macros, because
// those use a different layout on some architectures (MIPS) while the
// driver expects these exact numbers everywhere.
#define PIXMEM_REQUEST(Dir, Nr) ((uint32_t(Dir) << 30) | (uint32_t(4) << 16) | (uint32_t('d') << 8) | uint32_t(Nr))

// The eight requests of the driver. The size field is 4 for all of them,
// also for the two whose argument points to a tPixmemInfo.
const uint32_t PixmemInfo = PIXMEM_REQUEST(ePixmemReadWrite, 1);    // fill a record by id
const uint32_t PixmemSelect = PIXMEM_REQUEST(ePixmemReadWrite, 2);  // id for the next mapping
const uint32_t PixmemCreate = PIXMEM_REQUEST(ePixmemReadWrite, 3);  // make an area
const uint32_t PixmemDestroy = PIXMEM_REQUEST(ePixmemReadWrite, 4); // remove an area
const uint32_t PixmemStatus = PIXMEM_REQUEST(ePixmemRead, 5);       // driver status
const uint32_t PixmemReset = PIXMEM_REQUEST(ePixmemRead, 6);        // reset the driver
const uint32_t PixmemUnmap = PIXMEM_REQUEST(ePixmemReadWrite, 7);   // mapping of an id removed
const uint32_t PixmemRoot = PIXMEM_REQUEST(ePixmemRead, 8);         // driver root

PIXMEM_CHECK(PixmemInfo == 0xC0046401u, PixmemInfoNumber);
PIXMEM_CHECK(PixmemSelect == 0xC0046402u, PixmemSelectNumber);
PIXMEM_CHECK(PixmemCreate == 0xC0046403u, PixmemCreateNumber);
PIXMEM_CHECK(PixmemDestroy == 0xC0046404u, PixmemDestroyNumber);
PIXMEM_CHECK(PixmemStatus == 0x80046405u, PixmemStatusNumber);
PIXMEM_CHECK(PixmemReset == 0x80046406u, PixmemResetNumber);
PIXMEM_CHECK(PixmemUnmap == 0xC0046407u, PixmemUnmapNumber);
PIXMEM_CHECK(PixmemRoot == 0x80046408u, PixmemRootNumber);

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

PIXMEM_CHECK(sizeof(tPixmemInfo) == 36, PixmemInfoSize);
PIXMEM_CHECK(offsetof(tPixmemInfo, phys) == 4, PixmemInfoPhys);
PIXMEM_CHECK(offsetof(tPixmemInfo, size) == 16, PixmemInfoSizeField);
PIXMEM_CHECK(offsetof(tPixmemInfo, flags) == 24, PixmemInfoFlags);
PIXMEM_CHECK(offsetof(tPixmemInfo, kernel_mem) == 32, PixmemInfoKernelMem);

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
