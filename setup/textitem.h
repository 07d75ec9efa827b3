// SPDX-License-Identifier: GPL-2.0-or-later
// The host's text item, telling the setup page whether the user changed the
// text's characters: the host's own item may rewrite a text when its editing
// ends (VDR 2.6 converts it to UTF-8 and back), which is no edit of the
// user's.
#ifndef VURAZIVARU_SETUP_TEXTITEM_H
#define VURAZIVARU_SETUP_TEXTITEM_H

// VDR 1.4's menuitems.h uses INT_MAX without including <climits>.
#include <climits>
#include <vdr/menuitems.h>

// Edits the text Value as the host's item does, and sets Typed (which must
// outlive it) once a key that can change a character was handled while
// editing: not the keys that only move, switch between inserting and
// overwriting, or end the editing.
class cMenuEditTextItem : public cMenuEditStrItem {
private:
  bool &typed; // set once the user may have changed a character, never cleared here
public:
  cMenuEditTextItem(const char *Name, char *Value, int Length, const char *Allowed, bool &Typed);
  // The host's handling, then whether Key may have changed a character.
  virtual eOSState ProcessKey(eKeys Key);
};

#endif
