// SPDX-License-Identifier: GPL-2.0-or-later
#include "setup/textitem.h"

cMenuEditTextItem::cMenuEditTextItem(const char *Name, char *Value, int Length, const char *Allowed, bool &Typed)
: cMenuEditStrItem(Name, Value, Length, Allowed), typed(Typed)
{
}

eOSState cMenuEditTextItem::ProcessKey(eKeys Key)
{
  bool editing = InEditMode();
  eOSState state = cMenuEditStrItem::ProcessKey(Key);
  switch (eKeys(Key & ~k_Flags)) {
    // These move the cursor (Right past the end adds a blank that the end of
    // the editing takes away again), switch how letters go in, or end the
    // editing; a pause ends a typed letter, which its digit changed.
    case kLeft:
    case kRight:
    case kGreen:
    case kOk:
    case kBack:
    case kNone: break;
    default:
      if (editing)
        typed = true;
  }
  return state;
}
