// SPDX-License-Identifier: GPL-2.0-or-later
// The colour keys the OSD shows now, as the skin's display of the video
// recorder holds them: the open menu sets them from its help texts when it is
// drawn, and a text item sets them while it is being edited. For the host's
// `show` and its terminal view.
#ifndef VDRHOST_OSDBUTTONS_H
#define VDRHOST_OSDBUTTONS_H

#include <string>

// The four colour keys, in the order of the remote control.
enum eOsdButton { obRed, obGreen, obYellow, obBlue, obCount };

// The texts shown on the colour keys.
class cOsdButtons {
public:
  // Shows the texts (copied); a null or empty one shows no key.
  static void Set(const char *Red, const char *Green = NULL, const char *Yellow = NULL, const char *Blue = NULL);
  // Shows no key.
  static void Clear() { Set(NULL); }
  // The text of Button, "" when it shows none.
  static const std::string &Text(eOsdButton Button);
  // Whether any key shows a text.
  static bool Any();
  // The names of the keys, "Red" to "Blue".
  static const char *Name(eOsdButton Button);
};

#endif
