// SPDX-License-Identifier: GPL-2.0-or-later
// Operations on the HD output's shared state (area 1 of the shared-memory
// driver, "hsa"): framebuffer alpha and placement, and the switch out of
// auto-format with its restore.
#ifndef VURAZIVARU_HDOUTPUT_HDSTATE_H
#define VURAZIVARU_HDOUTPUT_HDSTATE_H

#include <stdint.h>

// Byte offsets of the fields of the HD shared area, from its first byte.
// Each field is a signed 32-bit little-endian word.
enum eHsaOffset {
  eHsaWidth = 0x18,         // w: width kept by the HD output side
  eHsaHeight = 0x1c,        // h: the height that goes with w
  eHsaFormatCounter = 0x38, // raised after each change of the next three
  eHsaAutoformat = 0x40,    // auto-format flag, non-zero while on
  eHsaContentWidth = 0x44,  // c_w
  eHsaContentHeight = 0x48, // c_h
  eHsaOsdCounter = 0x79c,   // raised after each change of the next three
  eHsaOsdAlpha = 0x7ec,     // alpha of the framebuffer image
  eHsaPlacement = 0x7f4,    // -1 centred, 0 full screen
  eHsaPlacement2 = 0x7f8    // 0 for full screen
};

// The least size of an area that holds every field: up to the end of the
// last one. A smaller area 1 is refused.
const int32_t HsaMinSize = eHsaPlacement2 + 4;

// The id of the HD shared area in the driver.
const int HsaAreaId = 1;

// Auto-format flag saved by the last switch; negative: nothing saved.
extern int32_t oldAutoformat;
// c_w saved by the last switchToHDifAutoFormat; negative: nothing saved.
extern int32_t oldWidth;
// c_h saved by the last switchToHDifAutoFormat; negative: nothing saved.
extern int32_t oldHeight;

// Sets the alpha of the framebuffer image. 0, or -1 without the area.
int setalpha(int Alpha);
// Places the framebuffer image centred. 0, or -1 without the area.
int setcenter();
// Shows the framebuffer image full screen. 0, or -1 without the area.
int setfull();
// Takes the output out of auto-format with the size w x h, saving the flag
// and the content size for switchBack. 0, or 1 without the area.
int switchToHDifAutoFormat();
// Restores what the last switch saved, if anything. 0, or 1 without the area.
int switchBack();

// What a switch out of auto-format saves and writes, for a note that
// outlives the process.
struct tHdSwitch {
  int32_t autoformat;  // the flag saved; negative: nothing saved
  int32_t width;       // c_w saved
  int32_t height;      // c_h saved
  int32_t wroteWidth;  // the c_w the switch writes
  int32_t wroteHeight; // the c_h the switch writes
};

// Reads, writing nothing, what switchToHDifAutoFormat will save and write
// into Switch (autoformat negative where it will save nothing to restore),
// with the switch's progress lines; the next switchToHDifAutoFormat makes
// exactly this switch. False, with the reason on standard error, without
// the area.
bool PlanSwitch(tHdSwitch &Switch);
// Results of RestoreSwitch.
enum eRestore {
  eRestored,       // given back, or nothing was saved
  eRestoreNoArea,  // the area cannot be reached
  eRestoreChanged, // the area shows something else than the switch wrote: left as it is
  eRestoreAlready  // the area shows what the switch saved: nothing to give back
};
// Gives the output back what Switch saved, through switchBack, where the
// area still shows what Switch wrote: auto-format off with that content size.
eRestore RestoreSwitch(const tHdSwitch &Switch);

#endif
