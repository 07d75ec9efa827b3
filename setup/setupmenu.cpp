// SPDX-License-Identifier: GPL-2.0-or-later
#include "setup/setupmenu.h"

#include "session/modes.h"
#include "settings/phrases.h"
#include "settings/settings.h"
#include "setup/percitem.h"
#include "setup/textitem.h"

// The translated texts of the list items, per row of SettingRows, filled anew
// at every layout. The items point into these arrays, so they live as long
// as the process.
static const char *ListTexts[eSettingCount][eMaxListEntries];

namespace {

// The list item of Item on Value, its texts translated into Texts. A list
// without texts of its own is the mode list: the modes' names, of which it
// offers the offered modes only.
cOsdItem *NewListItem(const tSetting &Item, const char *Label, int *Value, const char **Texts)
{
  int count = Item.entries ? Item.entryCount : int(eModeCount);
  for (int i = 0; i < count; i++)
    Texts[i] = trVZ(Item.entries ? Item.entries[i] : ModeInfo(i)->pageText);
  return new cMenuEditStraItem(Label, Value, Item.entries ? count : OfferedModes(), Texts);
}

// A new item for the setting Item, editing it in Setup; a list item's
// texts are translated into Texts, a text item sets Typed.
cOsdItem *NewItem(const tSetting &Item, cVurazivaruSetup &Setup, const char **Texts, bool &Typed)
{
  const char *label = trVZ(Item.label);
  switch (Item.kind) {
    case eItemText: return new cMenuEditTextItem(label, Setup.*Item.text, eMaxUrlLength, Item.chars, Typed);
    case eItemNumber: return new cMenuEditIntItem(label, &(Setup.*Item.number), Item.min, Item.max, NULL, NULL);
    case eItemPercentage:
      return new cMenuEditIntPercItem(label, &(Setup.*Item.number), Item.min, Item.max, NULL, NULL, Item.step);
    case eItemList: break;
  }
  return NewListItem(Item, label, &(Setup.*Item.number), Texts);
}

} // namespace

cMenuVurazivaruSetup::cMenuVurazivaruSetup(cVurazivaruSetup &Setup)
: setup(Setup), opened(Setup), shown(Setup), stored(false), modeItem(NULL)
{
  for (int i = 0; i < eSettingCount; i++)
    edited[i] = typed[i] = false;
  SetCols(20, 0, 0, 0, 0);
  cMenuVurazivaruSetup::Setup();
}

cMenuVurazivaruSetup::~cMenuVurazivaruSetup()
{
  // The items edit the live record, so that the layout follows the mode at
  // once; a page left without Ok must not leave its edits in effect.
  if (!stored)
    setup = opened;
}

void cMenuVurazivaruSetup::Setup()
{
  int c = Current();
  Clear();

  // The mode's item comes first: the mode it leaves in place decides which
  // items follow.
  int rows[eSettingCount];
  PageOrder(rows);
  for (int p = 0; p < eSettingCount; p++) {
    int i = rows[p];
    if (!ShownInMode(SettingRows[i].modes, setup.mode))
      continue;
    const tSetting &item = SettingRows[i];
    cOsdItem *osdItem = NewItem(item, setup, ListTexts[i], typed[i]);
    if (item.number == &cVurazivaruSetup::mode)
      modeItem = osdItem;
    Add(osdItem, false, NULL);
  }

  // The new items may have brought settings into their ranges; that is what
  // they show, and no edit of the user's.
  for (int i = 0; i < eSettingCount; i++) {
    if (!edited[i])
      shown.Take(setup, i);
  }

  SetCurrent(Get(c));
  Display();
}

void cMenuVurazivaruSetup::NoteEdits()
{
  for (int i = 0; i < eSettingCount; i++) {
    if (!edited[i] && !setup.Same(shown, i) && (!SettingRows[i].text || typed[i]))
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
  if ((Get(Current()) == modeItem || state != osContinue) && Key != kNone && !stored)
    Setup();
  return state;
}

void cMenuVurazivaruSetup::Store()
{
  stored = true;
  NoteEdits();
  for (int i = 0; i < eSettingCount; i++) {
    if (!edited[i])
      setup.Take(opened, i);
  }
  for (int i = 0; i < eSettingCount; i++) {
    const tSetting &k = SettingRows[i];
    if (k.text)
      SetupStore(k.key, setup.*k.text);
    else
      SetupStore(k.key, setup.*k.number);
  }
}
