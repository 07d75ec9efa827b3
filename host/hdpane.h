// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal view's pane of the simulated HD output: the HD area's fields
// as the driver simulator in PIXMEMSIM_DIR holds them.
#ifndef VDRHOST_HDPANE_H
#define VDRHOST_HDPANE_H

#include <string>
#include <utility>
#include <vector>

// The fields last read, and what the pane shows of them.
class cHdPane {
private:
  std::string note;                                 // why no fields are shown, "" if they are
  std::vector<std::pair<std::string, long>> fields; // the HD area's fields by name
public:
  // Whether the driver simulator is in use, so that the pane is shown.
  static bool InUse();
  // Reads the fields afresh; true when they or the note changed.
  bool Update();
  // The pane's lines (title first), each exactly Width columns wide.
  std::vector<std::string> Lines(int Width, int Height) const;
};

#endif
