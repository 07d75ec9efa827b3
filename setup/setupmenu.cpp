// SPDX-License-Identifier: GPL-2.0-or-later
#include "setup/setupmenu.h"

#include "session/modes.h"
#include "settings/phrases.h"
#include "settings/settings.h"
#include "setup/percitem.h"

// The texts of the list items, translated anew at every layout. The items
// point into these arrays, so they live as long as the process.
static const char *modeTexts[eModeCount];
static const char *optimizeTexts[3];
static const char *scalingTexts[2];

// What a start page may be typed with.
static const char *const UrlChars = "abcdefghijklmnopqrstuvwxyz0123456789-_/:.";

cMenuVurazivaruSetup::cMenuVurazivaruSetup() : opened(VurazivaruSetup), shown(VurazivaruSetup), stored(false)
{
  for (int i = 0; i < eSettingCount; i++)
    edited[i] = false;
  SetCols(20, 0, 0, 0, 0);
  cMenuVurazivaruSetup::Setup();
}

cMenuVurazivaruSetup::~cMenuVurazivaruSetup()
{
  // The items edit the live record, so that the layout follows the mode at
  // once; a page left without Ok must not leave its edits in effect.
  if (!stored)
    VurazivaruSetup = opened;
}

void cMenuVurazivaruSetup::Setup()
{
  int c = Current();
  Clear();

  for (int m = 0; m < eModeCount; m++)
    modeTexts[m] = trVZ(ModeInfo(m)->pageText);
  optimizeTexts[0] = trVZ("CRT");
  optimizeTexts[1] = trVZ("LCD (RGB)");
  optimizeTexts[2] = trVZ("LCD (BGR)");
  scalingTexts[0] = trVZ("Center");
  scalingTexts[1] = trVZ("Full");

  // Only the offered modes are in the list; the layout follows the value
  // the item leaves in place.
  Add(new cMenuEditStraItem(trVZ("Mode"), &VurazivaruSetup.mode, OfferedModes(), modeTexts), false, NULL);
  // The text items get eMaxUrlLength as their buffer size with the
  // terminator, so a start page is typed with at most one character less.
  if (VurazivaruSetup.mode == eModeTextBrowser) {
    Add(new cMenuEditStrItem(trVZ("start URL"), VurazivaruSetup.startURL, eMaxUrlLength, UrlChars), false, NULL);
    Add(new cMenuEditIntItem(trVZ("font size in menu"), &VurazivaruSetup.menuFontSize, 8, 20, NULL, NULL), false, NULL);
    Add(new cMenuEditIntItem(trVZ("font size"), &VurazivaruSetup.fontSize, 8, 20, NULL, NULL), false, NULL);
    Add(new cMenuEditIntItem(trVZ("picture scaling (%)"), &VurazivaruSetup.scalepics, 1, 100, NULL, NULL), false, NULL);
    Add(new cMenuEditIntItem(trVZ("transparency"), &VurazivaruSetup.transparency, 50, 255, NULL, NULL), false, NULL);
    Add(new cMenuEditIntItem(trVZ("margin horizontal"), &VurazivaruSetup.margin_x, 1, 200, NULL, NULL), false, NULL);
    Add(new cMenuEditIntItem(trVZ("margin vertical"), &VurazivaruSetup.margin_y, 1, 200, NULL, NULL), false, NULL);
    Add(new cMenuEditStraItem(trVZ("optimize for"), &VurazivaruSetup.optimize, 3, optimizeTexts), false, NULL);
  }
  else {
    if (VurazivaruSetup.mode == eModeWebBrowser)
      Add(new cMenuEditStrItem(trVZ("start URL"), VurazivaruSetup.FFstartURL, eMaxUrlLength, UrlChars), false, NULL);
    Add(new cMenuEditIntPercItem(trVZ("transparency"), &VurazivaruSetup.X11alpha, 25, 255, NULL, NULL, 5), false, NULL);
    Add(new cMenuEditStraItem(trVZ("scaling mode"), &VurazivaruSetup.center_full, 2, scalingTexts), false, NULL);
  }

  // The new items may have brought settings into their ranges; that is what
  // they show, and no edit of the user's.
  for (int i = 0; i < eSettingCount; i++) {
    if (!edited[i])
      shown.Take(VurazivaruSetup, i);
  }

  SetCurrent(Get(c));
  Display();
}

void cMenuVurazivaruSetup::NoteEdits()
{
  for (int i = 0; i < eSettingCount; i++) {
    if (!edited[i] && !VurazivaruSetup.Same(shown, i))
      edited[i] = true;
  }
}

eOSState cMenuVurazivaruSetup::ProcessKey(eKeys Key)
{
  eOSState state = cMenuSetupPage::ProcessKey(Key);
  NoteEdits();
  // On the Mode item a handled key may have changed the mode; a key the page
  // did not handle may have changed anything. A stored page is closing, and
  // new items would bring the stored settings into their ranges again.
  if ((Current() == 0 || state != osContinue) && Key != kNone && !stored)
    Setup();
  return state;
}

void cMenuVurazivaruSetup::Store()
{
  stored = true;
  NoteEdits();
  for (int i = 0; i < eSettingCount; i++) {
    if (!edited[i])
      VurazivaruSetup.Take(opened, i);
  }
  for (int i = 0; i < eSettingCount; i++) {
    const tSettingKey &k = SettingKeys[i];
    if (k.text)
      SetupStore(k.key, VurazivaruSetup.*k.text);
    else
      SetupStore(k.key, VurazivaruSetup.*k.number);
  }
}
