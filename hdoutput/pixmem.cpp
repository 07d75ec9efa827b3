// SPDX-License-Identifier: GPL-2.0-or-later
#include "hdoutput/pixmem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The process-wide descriptor of the device; -1 while it is closed.
int PixmemFd = -1;

// A 32-bit address of the driver as a pointer for printing with %p; widened
// without sign extension, so it prints the same on 32- and 64-bit builds.
void *AddressArg(uint32_t Address)
{
  return reinterpret_cast<void *>(static_cast<uintptr_t>(Address));
}

// Sends a request whose argument is a value (an area id).
int RequestValue(uint32_t Request, int Value)
{
  // Passed as a full register, as the kernel reads it.
  return ioctl(PixmemFd, static_cast<unsigned long>(Request), static_cast<unsigned long>(Value));
}

// Sends a request whose argument points to an information record.
int RequestRecord(uint32_t Request, tPixmemInfo *Info)
{
  return ioctl(PixmemFd, static_cast<unsigned long>(Request), Info);
}

// Sends a request without argument.
int RequestNone(uint32_t Request)
{
  return ioctl(PixmemFd, static_cast<unsigned long>(Request));
}

// Offset of a physical address within its page.
uint32_t PageOffset(uint32_t Phys)
{
  return Phys & (PixmemPageSize - 1);
}

// The length to map for an area: from its page's start to its end, in whole
// pages. Wider than 32 bits only for a size no mapping can have.
uint64_t MappedLength(uint32_t Phys, int32_t Size)
{
  uint64_t end = uint64_t(PageOffset(Phys)) + uint64_t(uint32_t(Size));
  return (end + PixmemPageSize - 1) & ~uint64_t(PixmemPageSize - 1);
}

} // namespace

int hd_init(int Unused)
{
  (void)Unused;
  if (PixmemFd != -1)
    return 0;
  PixmemFd = open(PixmemDevice, O_RDWR);
  return PixmemFd == -1 ? -1 : 0;
}

int hd_deinit(int Unused)
{
  (void)Unused;
  close(PixmemFd);
  PixmemFd = -1;
  return 0;
}

int hd_status()
{
  return RequestNone(PixmemStatus);
}

int pixmem_reset()
{
  return RequestNone(PixmemReset);
}

int pixmem_get_root()
{
  return RequestNone(PixmemRoot);
}

int pixmem_local_memory()
{
  return 0;
}

pixmem_area_t *hd_get_area(int Id)
{
  tPixmemInfo info = tPixmemInfo();
  info.id = Id;
  if (RequestRecord(PixmemInfo, &info) != 0)
    return NULL;
  RequestValue(PixmemSelect, Id);
  uint64_t wanted = MappedLength(info.phys, info.size);
  if (wanted > 0xffffffffu)
    return NULL; // a negative size from the driver: nothing sensible to map
  uint32_t length = uint32_t(wanted);
  void *base = mmap(NULL, length, PROT_READ | PROT_WRITE, MAP_SHARED, PixmemFd, 0);
  if (base == MAP_FAILED)
    return NULL;
  void *data = static_cast<char *>(base) + PageOffset(info.phys);
  printf("HOST: Mapped ID %x, phys %p to %p, rphys %p to virt %p, length %x, kernel_mem %p\n",
         static_cast<unsigned>(Id), AddressArg(info.phys), base, AddressArg(info.phys & ~(PixmemPageSize - 1)), data,
         length, AddressArg(info.kernel_mem));
  fflush(stdout);
  pixmem_area_t *area = new (std::nothrow) pixmem_area_t();
  if (!area) {
    // Nobody could ever release the mapping without its handle.
    munmap(base, length);
    return NULL;
  }
  area->id = Id;
  area->phys = info.phys;
  area->base = base;
  area->data = data;
  area->size = info.size;
  area->length = length;
  area->flags = info.flags;
  area->kernel_mem = info.kernel_mem;
  return area;
}

pixmem_area_t *hd_create_area(int Id, char *Name, int Size, int Flags)
{
  (void)Name;
  tPixmemInfo info = tPixmemInfo();
  info.id = Id;
  info.phys = 0;
  info.size = Size;
  info.flags = Flags;
  if (RequestRecord(PixmemCreate, &info) != 0) {
    int error = errno;
    if (error != EEXIST && error != 0) {
      printf("hd_create_area: %s\n", strerror(error));
      fflush(stdout);
      return NULL;
    }
  }
  return hd_get_area(Id);
}

int hd_destroy_area(pixmem_area_t *Area)
{
  return RequestValue(PixmemDestroy, Area->id);
}

int hd_check_area(pixmem_area_t *Area)
{
  tPixmemInfo info = tPixmemInfo();
  info.id = Area->id;
  if (RequestRecord(PixmemInfo, &info) != 0)
    return 1; // no record to compare: the handle cannot be trusted
  if (info.phys != Area->phys)
    return 1;
  return info.size != Area->size ? 1 : 0;
}

void hd_unmap_area(pixmem_area_t *Area)
{
  if (!Area || !Area->data)
    return;
  munmap(Area->base, Area->length);
  RequestValue(PixmemUnmap, Area->id);
  Area->data = NULL;
}

void hd_free_area(pixmem_area_t *Area)
{
  if (!Area)
    return;
  hd_unmap_area(Area);
  delete Area;
}
