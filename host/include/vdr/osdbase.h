// SPDX-License-Identifier: GPL-2.0-or-later
// OSD objects, menu items and menus as the host shows them.
#ifndef VDRHOST_OSDBASE_H
#define VDRHOST_OSDBASE_H

#include "keys.h"
#include "tools.h"

// What an OSD object tells the host after a key.
enum eOSState {
  osUnknown = 0,  // key not handled
  osContinue = 1, // handled, stay open
  osSchedule,
  osChannels,
  osTimers,
  osRecordings,
  osPlugin,
  osSetup,
  osCommands,
  osPause,
  osRecord,
  osReplay,
  osStopRecord,
  osStopReplay,
  osCancelEdit,
  osSwitchDvb,
  osUser1,
  osUser2,
  osUser3,
  osUser4,
  osBack = 22, // leave this menu (a setup page is closed)
  osEnd = 23   // close the object: the host deletes it
};

// Anything the host can show full screen and pass keys to.
class cOsdObject {
  friend class cOsdMenu;
private:
  bool isMenu; // the object is a cOsdMenu
public:
  cOsdObject();
  virtual ~cOsdObject();
  // Whether the object is a menu: the Menu key then only closes it.
  bool IsMenu() const { return isMenu; }
  // Shows the object the first time; a menu draws itself.
  virtual void Show();
  // Handles one key.
  virtual eOSState ProcessKey(eKeys Key)
  {
    (void)Key;
    return osUnknown;
  }
};

// One line of a menu.
class cOsdItem : public cListObject {
private:
  char *text;
  bool selectable;
protected:
  eOSState state; // what Ok on this item returns
  bool fresh;     // the next digit begins a new number; set again when the cursor leaves the item
public:
  cOsdItem(eOSState State = osUnknown);
  cOsdItem(const char *Text, eOSState State = osUnknown, bool Selectable = true);
  virtual ~cOsdItem();
  // Replaces the shown text (copied unless Copy is false, then taken over).
  void SetText(const char *Text, bool Copy = true);
  void SetSelectable(bool Selectable) { selectable = Selectable; }
  // Makes the next digit begin a new number (or not).
  void SetFresh(bool Fresh) { fresh = Fresh; }
  const char *Text() const { return text; }
  bool Selectable() const { return selectable; }
  // Rebuilds the shown text from the item's data.
  virtual void Set() {}
  // Handles a key while the item is current; non-zero: dealt with.
  virtual eOSState ProcessKey(eKeys Key);
};

// A titled list of items with a current one.
class cOsdMenu : public cOsdObject, public cList<cOsdItem> {
private:
  char *title;
  int cols[5];
  int displays;                                            // how often the menu was drawn
  const char *helpRed, *helpGreen, *helpYellow, *helpBlue; // the colour keys' texts, null for none
protected:
  int current; // index of the current item, -1 for none
  // Moves the current item up or down, wrapping at the ends; the item left
  // becomes fresh.
  void CursorUp();
  void CursorDown();
  // Draws the current item again (Current) or marks it fresh as the cursor
  // leaves it (!Current); the colour keys stay as they are.
  void DisplayCurrent(bool Current);
  // The texts of the colour keys while the menu is shown (not copied: they
  // must live as long as the menu); null shows no key.
  void SetHelp(const char *Red, const char *Green = 0, const char *Yellow = 0, const char *Blue = 0);
public:
  cOsdMenu(const char *Title, int c0 = 0, int c1 = 0, int c2 = 0, int c3 = 0, int c4 = 0);
  virtual ~cOsdMenu();
  void SetTitle(const char *Title);
  const char *Title() const { return title; }
  // Column widths of the item texts' tab-separated columns.
  void SetCols(int c0, int c1 = 0, int c2 = 0, int c3 = 0, int c4 = 0);
  int Col(int i) const { return cols[i]; }
  // Appends Item (or inserts it after After); the menu owns it.
  void Add(cOsdItem *Item, bool Current = false, cOsdItem *After = 0);
  // Makes Item current; null clears the cursor.
  void SetCurrent(cOsdItem *Item);
  // Index of the current item, -1 for none.
  int Current() const { return current; }
  // Deletes every item.
  virtual void Clear();
  // Deletes the item at Index.
  virtual void Del(int Index);
  // Draws the menu and shows its colour keys; with no current item, the
  // first selectable one becomes current.
  virtual void Display();
  // Default key handling: the current item first, then Up, Down and Back.
  virtual eOSState ProcessKey(eKeys Key);
  // How often Display has drawn this menu.
  int Displays() const { return displays; }
};

// Called by every cOsdMenu::Display, for the host's own view; may be null.
extern void (*OsdDisplayHook)(const cOsdMenu *Menu);

#endif
