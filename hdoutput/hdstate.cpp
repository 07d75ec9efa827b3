// SPDX-License-Identifier: GPL-2.0-or-later
#include "hdoutput/hdstate.h"

#include "hdoutput/hsastore.h"
#include "hdoutput/pixmem.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

int32_t oldAutoformat = -1;
int32_t oldWidth = -1;
int32_t oldHeight = -1;

namespace {

// The content size the last switch wrote, while it is saved.
int32_t wroteWidth = -1;
int32_t wroteHeight = -1;

// Handle of area 1, once had; kept for the life of the process.
pixmem_area_t *HsaHandle = NULL;
// The area's first byte in this process, once had.
unsigned char *Hsa = NULL;

// Whether the host stores the lowest byte of a word first.
bool HostIsLittleEndian()
{
  const uint32_t one = 1;
  unsigned char first;
  memcpy(&first, &one, 1);
  return first == 1;
}

// Byte order of the area's words: little-endian, whatever the host's.
uint32_t SwapIfBig(uint32_t Value)
{
  if (HostIsLittleEndian())
    return Value;
  return (Value >> 24) | ((Value >> 8) & 0xff00u) | ((Value << 8) & 0xff0000u) | (Value << 24);
}

// The word at Offset, when it lies on a word boundary; null otherwise.
volatile uint32_t *AlignedWord(uint32_t Offset)
{
  void *p = Hsa + Offset;
  if (reinterpret_cast<uintptr_t>(p) % sizeof(uint32_t) != 0)
    return NULL;
  return static_cast<volatile uint32_t *>(p);
}

// The order of a store to the area: Release for a change counter, so that
// the other side sees every store before it first.
enum eHsaOrder { eHsaRelaxed, eHsaRelease };

// Reads the field at Offset.
int32_t HsaGet(uint32_t Offset)
{
  uint32_t raw;
  if (volatile uint32_t *word = AlignedWord(Offset))
    raw = HsaLoadWord(word);
  else
    memcpy(&raw, Hsa + Offset, sizeof(raw));
  return static_cast<int32_t>(SwapIfBig(raw));
}

// Writes the field at Offset as one 32-bit store. With Order release, every
// store before it is seen by the other side before this one.
void HsaPut(uint32_t Offset, int32_t Value, eHsaOrder Order = eHsaRelaxed)
{
  uint32_t raw = SwapIfBig(static_cast<uint32_t>(Value));
  if (volatile uint32_t *word = AlignedWord(Offset)) {
    HsaStoreWord(word, raw, Order == eHsaRelease);
    return;
  }
  if (Order == eHsaRelease)
    __sync_synchronize();
  memcpy(Hsa + Offset, &raw, sizeof(raw));
}

// Raises the change counter at Offset by one, wrapping at 32 bits; the last
// store of every change.
void HsaBump(uint32_t Offset)
{
  uint32_t next = static_cast<uint32_t>(HsaGet(Offset)) + 1;
  HsaPut(Offset, static_cast<int32_t>(next), eHsaRelease);
}

// Writes one line on Stream at once.
void Line(FILE *Stream, const char *Text)
{
  fputs(Text, Stream);
  fputc('\n', Stream);
  fflush(Stream);
}

// Writes one formatted progress line (Format has its newline) at once.
__attribute__((format(printf, 1, 2))) void Progress(const char *Format, ...)
{
  va_list ap;
  va_start(ap, Format);
  vprintf(Format, ap);
  va_end(ap);
  fflush(stdout);
}

// Reaches the area: opens the device and maps area 1 on first use. False,
// with the reason on standard error, when the area cannot be reached.
bool Preamble()
{
  if (hd_init(0) != 0) {
    Line(stderr, "Error: pixmem driver not loaded!");
    return false;
  }
  if (!HsaHandle) {
    HsaHandle = hd_get_area(HsaAreaId);
    if (HsaHandle && HsaHandle->size < HsaMinSize) {
      // The fields would lie beyond the mapping, or beside the area: give
      // it back and try again at the next call, as for a failed lookup.
      hd_free_area(HsaHandle);
      HsaHandle = NULL;
    }
    if (!HsaHandle) {
      Line(stderr, "Error: hd_get_area failed!");
      return false;
    }
  }
  if (!Hsa) {
    Hsa = static_cast<unsigned char *>(HsaHandle->data);
    if (!Hsa) {
      Line(stderr, "Error: hsa not mapped!");
      return false;
    }
  }
  return true;
}

// The fields that a switch out of auto-format reads.
struct tHdFields {
  int32_t w, h;       // the size kept by the HD output side
  int32_t autoformat; // the auto-format flag
  int32_t c_w, c_h;   // the content size
};

// What PlanSwitch read, for the next switchToHDifAutoFormat while HavePlan.
tHdFields Planned;
bool HavePlan = false;

// Reaches the area and reads the switch's fields into Fields, with its
// progress lines; false without the area.
bool ReadFields(tHdFields &Fields)
{
  if (!Preamble())
    return false;
  Fields.w = HsaGet(eHsaWidth);
  Fields.h = HsaGet(eHsaHeight);
  Fields.autoformat = HsaGet(eHsaAutoformat);
  Fields.c_w = HsaGet(eHsaContentWidth);
  Fields.c_h = HsaGet(eHsaContentHeight);
  Progress("AutoFormat: %d\n", Fields.autoformat);
  Progress("w: %dh: %d\n", Fields.w, Fields.h);
  Progress("c_w: %dc_h: %d\n", Fields.c_w, Fields.c_h);
  return true;
}

// Whether the switch writes: auto-format is on and the content size is not
// the output's.
bool Switches(const tHdFields &Fields)
{
  return Fields.autoformat != 0 && !(Fields.w == Fields.c_w && Fields.h == Fields.c_h);
}

} // namespace

int setalpha(int Alpha)
{
  if (!Preamble())
    return -1;
  Progress("SetAlpha: %d\n", Alpha);
  HsaPut(eHsaOsdAlpha, Alpha);
  HsaBump(eHsaOsdCounter);
  return 0;
}

int setcenter()
{
  if (!Preamble())
    return -1;
  Line(stdout, "SetCenter ");
  HsaPut(eHsaPlacement, -1);
  HsaBump(eHsaOsdCounter);
  return 0;
}

int setfull()
{
  if (!Preamble())
    return -1;
  HsaPut(eHsaPlacement, 0);
  HsaPut(eHsaPlacement2, 0);
  HsaBump(eHsaOsdCounter);
  return 0;
}

int switchToHDifAutoFormat()
{
  tHdFields f = Planned;
  if (!HavePlan && !ReadFields(f))
    return 1;
  HavePlan = false;
  oldWidth = f.c_w;
  oldHeight = f.c_h;
  if (!Switches(f))
    return 0;
  Line(stdout, "switching off autoformat");
  HsaPut(eHsaAutoformat, 0);
  HsaPut(eHsaContentWidth, f.w);
  HsaPut(eHsaContentHeight, f.h);
  HsaBump(eHsaFormatCounter);
  oldAutoformat = f.autoformat;
  wroteWidth = f.w;
  wroteHeight = f.h;
  return 0;
}

int switchBack()
{
  if (!Preamble())
    return 1;
  if (oldAutoformat < 0 || oldWidth < 0 || oldHeight < 0)
    return 0;
  Line(stdout, "switching back to autoformat");
  HsaPut(eHsaAutoformat, oldAutoformat);
  HsaPut(eHsaContentWidth, oldWidth);
  HsaPut(eHsaContentHeight, oldHeight);
  HsaBump(eHsaFormatCounter);
  oldAutoformat = -1;
  oldWidth = -1;
  oldHeight = -1;
  return 0;
}

bool PlanSwitch(tHdSwitch &Switch)
{
  HavePlan = ReadFields(Planned);
  if (!HavePlan)
    return false;
  tHdSwitch saves = { Planned.autoformat, Planned.c_w, Planned.c_h, Planned.w, Planned.h };
  tHdSwitch nothing = { -1, -1, -1, -1, -1 };
  // switchBack restores nothing where a saved value is negative.
  bool restorable = Switches(Planned) && Planned.autoformat >= 0 && Planned.c_w >= 0 && Planned.c_h >= 0;
  Switch = restorable ? saves : nothing;
  return true;
}

eRestore RestoreSwitch(const tHdSwitch &Switch)
{
  if (Switch.autoformat < 0 || Switch.width < 0 || Switch.height < 0)
    return eRestored;
  if (!Preamble())
    return eRestoreNoArea;
  if (HsaGet(eHsaAutoformat) != 0 || HsaGet(eHsaContentWidth) != Switch.wroteWidth ||
      HsaGet(eHsaContentHeight) != Switch.wroteHeight)
    return HsaGet(eHsaAutoformat) == Switch.autoformat && HsaGet(eHsaContentWidth) == Switch.width &&
               HsaGet(eHsaContentHeight) == Switch.height
             ? eRestoreAlready
             : eRestoreChanged;
  oldAutoformat = Switch.autoformat;
  oldWidth = Switch.width;
  oldHeight = Switch.height;
  return switchBack() == 0 ? eRestored : eRestoreNoArea;
}
