// SPDX-License-Identifier: GPL-2.0-or-later
// A menu item for a bounded integer that changes in steps and is shown as a
// percentage of its largest value, counted down: the largest value reads 0%.
#ifndef VURAZIVARU_SETUP_PERCITEM_H
#define VURAZIVARU_SETUP_PERCITEM_H

// VDR 1.4's menuitems.h uses INT_MAX without including <climits>.
#include <climits>
#include <vdr/menuitems.h>

// Edits *Value in place within [Min, Max]; Right lowers it by Step, Left
// raises it, a single press past a bound wraps to the other bound.
class cMenuEditIntPercItem : public cMenuEditItem {
private:
  int *value;            // the edited setting, not owned
  int min;               // lowest allowed value
  int max;               // highest allowed value, also the percentage's divisor
  int step;              // amount per Left or Right
  const char *minString; // shown instead of the percentage at min; may be null
  const char *maxString; // shown instead of the percentage at max; may be null
public:
  cMenuEditIntPercItem(const char *Name, int *Value, int Min, int Max, const char *MinString, const char *MaxString,
                       int Step);
  // Rebuilds the shown value text from *value.
  virtual void Set();
  // Left and Right step the value; other keys are left to the menu.
  virtual eOSState ProcessKey(eKeys Key);
};

#endif
