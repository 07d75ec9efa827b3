// SPDX-License-Identifier: GPL-2.0-or-later
#include "setup/percitem.h"

#include <climits>
#include <cstdio>
#include <stdint.h>

namespace {

// Writes Value in decimal, followed by a percent sign, into Buffer. The
// value may need more than 32 bits, and the language of the box's compilers
// has no printf length for a 64-bit number; so it is written in two parts
// of at most nine digits when it is that large.
void FormatPercent(char *Buffer, size_t Size, int64_t Value)
{
  const int64_t Billion = 1000000000;
  if (Value > -Billion && Value < Billion) {
    snprintf(Buffer, Size, "%d%%", static_cast<int>(Value));
    return;
  }
  int64_t low = Value % Billion;
  snprintf(Buffer, Size, "%d%09d%%", static_cast<int>(Value / Billion), static_cast<int>(low < 0 ? -low : low));
}

} // namespace

cMenuEditIntPercItem::cMenuEditIntPercItem(const char *Name, int *Value, int Min, int Max, const char *MinString,
                                           const char *MaxString, int Step)
: cMenuEditItem(Name), value(Value), min(Min), max(Max), step(Step), minString(MinString), maxString(MaxString)
{
  if (*value < min)
    *value = min;
  else if (*value > max)
    *value = max;
  cMenuEditIntPercItem::Set();
}

void cMenuEditIntPercItem::Set()
{
  if (minString && *value == min) {
    SetValue(minString);
    return;
  }
  if (maxString && *value == max) {
    SetValue(maxString);
    return;
  }
  if (max == 0) {
    // No percentage of nothing: shown as unknown rather than divided.
    SetValue("?");
    return;
  }
  // Worked out in 64 bits: the same result as in 32 wherever that does not
  // overflow, and no overflow at the far ends of the int range.
  int64_t p = 100 - static_cast<int64_t>(*value) * 100 / max;
  printf("val: %i\n", *value); // the box's trace of each value shown as a percentage, by design
  char buffer[24];
  FormatPercent(buffer, sizeof(buffer), p);
  SetValue(buffer);
}

eOSState cMenuEditIntPercItem::ProcessKey(eKeys Key)
{
  eOSState handled = cOsdItem::ProcessKey(Key);
  if (handled != osUnknown)
    return handled;
  bool repeat = (Key & k_Repeat) != 0;
  int64_t candidate;
  switch (eKeys(Key & ~k_Repeat)) {
    case kRight:
      candidate = static_cast<int64_t>(*value) - step;
      if (!repeat && candidate < min && max != INT_MAX)
        candidate = max;
      break;
    case kLeft:
      candidate = static_cast<int64_t>(*value) + step;
      if (!repeat && candidate > max && min != INT_MIN)
        candidate = min;
      break;
    case kNone: return osContinue;
    default:
      if (*value < min) {
        *value = min;
        Set();
      }
      if (*value > max) {
        *value = max;
        Set();
      }
      return osUnknown;
  }
  if (candidate != *value && candidate >= min && candidate <= max) {
    *value = static_cast<int>(candidate);
    Set();
  }
  return osContinue;
}
