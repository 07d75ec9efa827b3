// SPDX-License-Identifier: GPL-2.0-or-later
// The host's side of the OSD: the open object, the main menu, keys and states.
#ifndef VDRHOST_OSDHOST_H
#define VDRHOST_OSDHOST_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <vdr/keys.h>
#include <vdr/osdbase.h>

class cPlugin;
class cPluginManager;

// Which kind of object is open.
enum eOsdKind { okNone, okMainMenu, okSetupMenu, okPluginsList, okPluginObject, okSetupPage };

// Keeps the one open OSD object and acts on the states it returns.
class cOsdHost {
private:
  cPluginManager &plugins;
  cOsdObject *osd;
  eOsdKind kind;
  bool setupFromList; // the open setup page was opened from the Plugins list
  int listCurrent;    // the Plugins list's current item, kept while a page is open
  uint64_t lastKeyAt; // when the open object last got a key or the no-key code (ms)
  // Deletes the open object, if any.
  void CloseObject();
  // Acts on the state an object returned after a key.
  void HandleState(eOSState State);
  // Makes Menu the open object, with the item at index Current current.
  void OpenMenu(cOsdMenu *Menu, eOsdKind Kind, int Current);
  // The main menu, its cursor on Setup when OnSetup (coming back from there).
  void OpenMainMenu(bool OnSetup = false);
  // The Setup menu, with its one section Plugins.
  void OpenSetupMenu();
  // The Plugins list, its cursor where it was when a page was opened from it.
  void OpenPluginsList();
public:
  explicit cOsdHost(cPluginManager &Plugins);
  ~cOsdHost();
  // Chooses Plugin's main-menu entry; false if it offers none.
  bool MainMenuAction(cPlugin *Plugin);
  // Opens Plugin's setup page; false if it has none.
  bool OpenSetup(cPlugin *Plugin, bool FromList = false);
  // Hands Key to the open object, or to the host when none is open. Menu is
  // the host's, as in VDR: it closes the open object and opens the main menu
  // unless what it closed was a menu.
  void ProcessKey(eKeys Key);
  // Hands the no-key code to the open object when a second has passed
  // without a key, as VDR's main loop does while it waits for one; true if
  // it did.
  bool Tick();
  // Waits Ms milliseconds, ticking meanwhile.
  void Wait(int Ms);
  // Closes whatever is open (its destructor runs).
  void Close() { CloseObject(); }
  // The lines of `show`: title, items with the current one marked, and the
  // colour keys' line while keys are shown ("[Red] TEXT  [Green] TEXT").
  std::vector<std::string> Lines() const;
  // Prints Lines() to Out, each prefixed "osd| ", and flushes.
  void Show(FILE *Out) const;
  const cOsdObject *Object() const { return osd; }
  eOsdKind Kind() const { return kind; }
};

#endif
