// SPDX-License-Identifier: GPL-2.0-or-later
#include "setup/percitem.h"

#include <climits>
#include <cstdio>

cMenuEditIntPercItem::cMenuEditIntPercItem(const char *Name, int *Value, int Min, int Max,
                                           const char *MinString, const char *MaxString, int Step)
: cMenuEditItem(Name), value(Value), min(Min), max(Max), step(Step),
  minString(MinString), maxString(MaxString)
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
  long long p = 100 - static_cast<long long>(*value) * 100 / max;
  printf("val: %i\n", *value);
  char buffer[24];
  snprintf(buffer, sizeof(buffer), "%lld%%", p);
  SetValue(buffer);
}

eOSState cMenuEditIntPercItem::ProcessKey(eKeys Key)
{
  eOSState handled = cOsdItem::ProcessKey(Key);
  if (handled != osUnknown)
    return handled;
  bool repeat = (Key & k_Repeat) != 0;
  long long candidate;
  switch (eKeys(Key & ~k_Repeat)) {
    case kRight:
      candidate = static_cast<long long>(*value) - step;
      if (!repeat && candidate < min && max != INT_MAX)
        candidate = max;
      break;
    case kLeft:
      candidate = static_cast<long long>(*value) + step;
      if (!repeat && candidate > max && min != INT_MIN)
        candidate = min;
      break;
    case kNone:
      return osContinue;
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
