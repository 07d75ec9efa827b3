// SPDX-License-Identifier: GPL-2.0-or-later
#include <vdr/osdbase.h>

#include <cstdlib>
#include <cstring>

#include "host/osdbuttons.h"

// Keeps the state of menus and their items and hands it to the view through OsdDisplayHook.
// Display puts the menu's colour button texts into the one set that all menus share, then calls
// the hook. A key given to cOsdMenu::ProcessKey goes to the current item first, and the menu acts
// on it only if the item answers osUnknown.
void (*OsdDisplayHook)(const cOsdMenu *Menu) = NULL;

namespace {

std::string ButtonTexts[obCount];
int MenuCount = 0; // menus alive; the keys go with the last of them

} // namespace

void cOsdButtons::Set(const char *Red, const char *Green, const char *Yellow, const char *Blue)
{
  const char *texts[obCount] = { Red, Green, Yellow, Blue };
  // Null becomes an empty text, which Any takes as no button.
  for (int i = 0; i < obCount; i++)
    ButtonTexts[i] = texts[i] ? texts[i] : "";
}

const std::string &cOsdButtons::Text(eOsdButton Button)
{
  return ButtonTexts[Button];
}

bool cOsdButtons::Any()
{
  for (const auto &t : ButtonTexts) {
    if (!t.empty())
      return true;
  }
  return false;
}

const char *cOsdButtons::Name(eOsdButton Button)
{
  static const char *const Names[obCount] = { "Red", "Green", "Yellow", "Blue" };
  return Names[Button];
}

cOsdObject::cOsdObject() : isMenu(false)
{
}

cOsdObject::~cOsdObject()
{
}

void cOsdObject::Show()
{
  // The cast relies on isMenu, which the cOsdMenu constructor sets.
  if (isMenu)
    static_cast<cOsdMenu *>(this)->Display();
}

cOsdItem::cOsdItem(eOSState State) : text(NULL), selectable(true), state(State), fresh(true)
{
}

cOsdItem::cOsdItem(const char *Text, eOSState State, bool Selectable)
: text(NULL), selectable(Selectable), state(State), fresh(true)
{
  SetText(Text);
}

cOsdItem::~cOsdItem()
{
  free(text);
}

void cOsdItem::SetText(const char *Text, bool Copy)
{
  // The copy is made before the old text is freed, so Text may point into it. Without Copy the
  // item takes Text over and frees it later, so it must come from malloc.
  char *t = Copy ? (Text ? strdup(Text) : NULL) : const_cast<char *>(Text);
  free(text);
  text = t;
}

eOSState cOsdItem::ProcessKey(eKeys Key)
{
  // An item whose state is osUnknown leaves Ok unhandled, which lets a setup page store its values
  // on that key.
  return Key == kOk ? state : osUnknown;
}

cOsdMenu::cOsdMenu(const char *Title, int c0, int c1, int c2, int c3, int c4)
: title(NULL), cols{ c0, c1, c2, c3, c4 }, displays(0), helpRed(NULL), helpGreen(NULL), helpYellow(NULL),
  helpBlue(NULL), current(-1)
{
  isMenu = true;
  MenuCount++;
  SetTitle(Title);
}

cOsdMenu::~cOsdMenu()
{
  free(title);
  if (--MenuCount == 0)
    cOsdButtons::Clear();
}

void cOsdMenu::SetHelp(const char *Red, const char *Green, const char *Yellow, const char *Blue)
{
  helpRed = Red;
  helpGreen = Green;
  helpYellow = Yellow;
  helpBlue = Blue;
  cOsdButtons::Set(helpRed, helpGreen, helpYellow, helpBlue);
}

void cOsdMenu::SetTitle(const char *Title)
{
  char *t = strdup(Title ? Title : "");
  free(title);
  title = t;
}

void cOsdMenu::SetCols(int c0, int c1, int c2, int c3, int c4)
{
  cols[0] = c0;
  cols[1] = c1;
  cols[2] = c2;
  cols[3] = c3;
  cols[4] = c4;
}

void cOsdMenu::Add(cOsdItem *Item, bool Current, cOsdItem *After)
{
  cList<cOsdItem>::Add(Item, After);
  // The first selectable item added becomes current even without Current.
  if (Current || (current < 0 && Item->Selectable()))
    current = Item->Index();
}

void cOsdMenu::SetCurrent(cOsdItem *Item)
{
  // After -1, Display picks the first selectable item.
  current = Item && Item->Selectable() ? Item->Index() : -1;
}

void cOsdMenu::Clear()
{
  cList<cOsdItem>::Clear();
  current = -1;
}

void cOsdMenu::Del(int Index)
{
  cOsdItem *item = Get(Index);
  if (!item)
    return;
  cList<cOsdItem>::Del(item);
  if (current >= Count())
    current = Count() - 1;
}

void cOsdMenu::Display()
{
  // A menu is shown with a current item whenever it has a selectable one.
  if (current < 0) {
    for (cOsdItem *item = First(); item; item = Next(item)) {
      if (item->Selectable()) {
        current = item->Index();
        break;
      }
    }
  }
  cOsdButtons::Set(helpRed, helpGreen, helpYellow, helpBlue);
  displays++;
  if (OsdDisplayHook)
    OsdDisplayHook(this);
}

// With false, marks the item being left as fresh, so that a digit typed on coming back starts a
// new number. With true, calls the hook but leaves the buttons alone, since an item being edited
// may have set its own.
void cOsdMenu::DisplayCurrent(bool Current)
{
  cOsdItem *item = Get(current);
  if (!item)
    return;
  if (!Current)
    item->SetFresh(true);
  else if (OsdDisplayHook)
    OsdDisplayHook(this);
}

void cOsdMenu::CursorUp()
{
  DisplayCurrent(false);
  // At most one round, so the search ends even when nothing is selectable. With three items, a
  // current of 0 or -1 goes to 2.
  for (int i = 0, n = Count(); i < n; i++) {
    int c = (current <= 0 ? n : current) - 1;
    current = c;
    if (Get(c)->Selectable())
      return;
  }
}

void cOsdMenu::CursorDown()
{
  DisplayCurrent(false);
  for (int i = 0, n = Count(); i < n; i++) {
    // From -1 the search starts at item 0; from the last item it wraps to 0.
    int c = current + 1 >= n ? 0 : current + 1;
    current = c;
    if (Get(c)->Selectable())
      return;
  }
}

eOSState cOsdMenu::ProcessKey(eKeys Key)
{
  if (cOsdItem *item = Get(current)) {
    eOSState state = item->ProcessKey(Key);
    if (state != osUnknown) {
      DisplayCurrent(true);
      return state;
    }
  }
  switch (int(Key)) {
    case kUp:
    case kUp | k_Repeat:
      CursorUp();
      Display();
      return osContinue;
    case kDown:
    case kDown | k_Repeat:
      CursorDown();
      Display();
      return osContinue;
    case kBack: return osBack;
    default: return osUnknown;
  }
}
