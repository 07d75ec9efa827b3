// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/osdhost.h"

#include <vdr/i18n.h>
#include <vdr/menuitems.h>
#include <vdr/plugin.h>
#include <vdr/thread.h>
#include <vdr/tools.h>

#include "host/latin1.h"
#include "host/osdbuttons.h"
#include "host/pluginmanager.h"

namespace {

// How long VDR's main loop waits for a key before it hands the no-key code
// to the open object (milliseconds).
const uint64_t KeyWaitMs = 1000;

// The host's main menu: one entry for each plugin that has one, then Setup.
class cHostMainMenu : public cOsdMenu {
private:
  cPluginManager &plugins;
  std::vector<cPlugin *> entries; // the plugin behind each item, null for Setup
public:
  // ProcessKey sets this and cOsdHost::HandleState reads it right afterwards, since the returned
  // state alone does not tell which plugin was picked.
  cPlugin *chosen = NULL;
  bool setupChosen = false;
  // The items are built here already because OpenMainMenu takes Count() - 1 as the index of Setup
  // before the menu is first drawn.
  explicit cHostMainMenu(cPluginManager &Plugins) : cOsdMenu("VDR"), plugins(Plugins) { Build(); }
  // The entries are asked anew at every drawing.
  void Build()
  {
    // Clear drops the items, so the cursor's index is saved first and set again below; a negative
    // one, with no current item yet, becomes 0.
    int c = Current();
    Clear();
    entries.clear();
    for (int i = 0; i < plugins.Count(); i++) {
      if (const char *entry = plugins.Plugin(i)->MainMenuEntry()) {
        Add(new cOsdItem(entry, osPlugin));
        entries.push_back(plugins.Plugin(i));
      }
    }
    Add(new cOsdItem(I18nTranslate("Setup"), osSetup));
    // Each Add has its push_back, so that an item's index is also its index in entries.
    entries.push_back(NULL);
    SetCurrent(Get(c < 0 ? 0 : c));
  }
  virtual void Display()
  {
    Build();
    cOsdMenu::Display();
  }
  virtual eOSState ProcessKey(eKeys Key)
  {
    eOSState state = cOsdMenu::ProcessKey(Key);
    if (state == osPlugin)
      chosen = entries[Current()];
    else if (state == osSetup)
      setupChosen = true;
    return state;
  }
};

// The Setup menu: of VDR's setup sections the host has only Plugins.
class cHostSetupMenu : public cOsdMenu {
public:
  bool pluginsChosen = false;
  cHostSetupMenu() : cOsdMenu(I18nTranslate("Setup")) { Add(new cOsdItem(I18nTranslate("Plugins"), osPlugin)); }
  virtual eOSState ProcessKey(eKeys Key)
  {
    eOSState state = cOsdMenu::ProcessKey(Key);
    if (state == osPlugin)
      pluginsChosen = true;
    return state;
  }
};

// The Plugins list under Setup: one entry for each plugin with a setup page.
class cHostPluginsList : public cOsdMenu {
private:
  std::vector<cPlugin *> entries;
public:
  cPlugin *chosen = NULL;
  explicit cHostPluginsList(cPluginManager &Plugins) : cOsdMenu(I18nTranslate("Plugins"))
  {
    for (int i = 0; i < Plugins.Count(); i++) {
      cPlugin *p = Plugins.Plugin(i);
      // Skipped plugins make the item index differ from the plugin manager's, hence the separate
      // entries. With plugins A, B and C where B has no setup options, entries holds A and C, and
      // item 1 is C.
      if (!p->HasSetupOptions())
        continue;
      const char *entry = p->MenuSetupPluginEntry();
      Add(new cOsdItem(entry ? entry : p->Name(), osPlugin));
      entries.push_back(p);
    }
  }
  virtual eOSState ProcessKey(eKeys Key)
  {
    eOSState state = cOsdMenu::ProcessKey(Key);
    if (state == osPlugin)
      chosen = entries[Current()];
    return state;
  }
};

} // namespace

cOsdHost::cOsdHost(cPluginManager &Plugins)
: plugins(Plugins), osd(NULL), kind(okNone), setupFromList(false), listCurrent(0), lastKeyAt(cTimeMs::Now())
{
}

cOsdHost::~cOsdHost()
{
  CloseObject();
}

void cOsdHost::CloseObject()
{
  // Both members are reset before the delete, so code that runs during the destructor finds no
  // object open instead of one that is half destroyed.
  cOsdObject *o = osd;
  osd = NULL;
  kind = okNone;
  delete o;
}

bool cOsdHost::MainMenuAction(cPlugin *Plugin)
{
  // The old object goes before the plugin is asked for a new one, so on a false return nothing is
  // open. Plugin may come from the menu deleted here; the pointer was passed by value and stays
  // usable.
  CloseObject();
  cOsdObject *o = Plugin->MainMenuAction();
  if (!o)
    return false;
  osd = o;
  kind = okPluginObject;
  osd->Show();
  return true;
}

bool cOsdHost::OpenSetup(cPlugin *Plugin, bool FromList)
{
  CloseObject();
  cMenuSetupPage *page = Plugin->SetupMenu();
  if (!page)
    return false;
  page->SetPlugin(Plugin);
  osd = page;
  kind = okSetupPage;
  setupFromList = FromList;
  osd->Show();
  return true;
}

void cOsdHost::OpenMenu(cOsdMenu *Menu, eOsdKind Kind, int Current)
{
  CloseObject();
  osd = Menu;
  kind = Kind;
  // An index outside the list leaves the cursor where the menu itself put it, which also covers an
  // empty list.
  if (Current >= 0 && Current < Menu->Count())
    Menu->SetCurrent(Menu->Get(Current));
  Menu->Display();
}

void cOsdHost::OpenMainMenu(bool OnSetup)
{
  cHostMainMenu *menu = new cHostMainMenu(plugins);
  // Build adds Setup last, so with two plugin entries Count() is 3 and Setup has index 2.
  OpenMenu(menu, okMainMenu, OnSetup ? menu->Count() - 1 : 0);
}

void cOsdHost::OpenSetupMenu()
{
  OpenMenu(new cHostSetupMenu, okSetupMenu, 0);
}

void cOsdHost::OpenPluginsList()
{
  OpenMenu(new cHostPluginsList(plugins), okPluginsList, listCurrent);
}

void cOsdHost::ProcessKey(eKeys Key)
{
  if (Key == kMenu) {
    // As VDR: Menu closes whatever is open (a plugin's object is deleted, so
    // its destructor runs); the main menu opens unless a menu was closed.
    bool wasMenu = osd && osd->IsMenu();
    // The IsMenu answer had to be taken before this call, which deletes the object.
    CloseObject();
    if (!wasMenu)
      OpenMainMenu();
    lastKeyAt = cTimeMs::Now();
    return;
  }
  if (!osd) {
    fprintf(stderr, "vdrhost: key %s ignored: no menu is open\n", KeyName(Key) ? KeyName(Key) : "?");
    return;
  }
  // HandleState may delete or replace osd, so the object must not be used after this line.
  HandleState(osd->ProcessKey(Key));
  lastKeyAt = cTimeMs::Now();
}

bool cOsdHost::Tick()
{
  uint64_t now = cTimeMs::Now();
  if (now - lastKeyAt < KeyWaitMs)
    return false;
  // This moves on even when nothing is open. Otherwise the wake-up time computed in Wait would
  // stay in the past and its loop would spin without sleeping until the end.
  lastKeyAt = now;
  if (!osd)
    return false;
  HandleState(osd->ProcessKey(kNone));
  // The time is taken again because handling the code may itself have lasted long; the next one
  // comes a full KeyWaitMs after it finished.
  lastKeyAt = cTimeMs::Now();
  return true;
}

void cOsdHost::Wait(int Ms)
{
  uint64_t end = cTimeMs::Now() + uint64_t(Ms > 0 ? Ms : 0);
  for (;;) {
    uint64_t now = cTimeMs::Now();
    if (now >= end)
      break;
    // Sleeps to the next tick or the end, whichever is earlier. Wait(2500) right after a key wakes
    // at about 1000, 2000 and 2500 ms if handling takes no time; the last Tick then does nothing,
    // as only 500 ms have passed.
    uint64_t next = lastKeyAt + KeyWaitMs;
    uint64_t until = next < end ? next : end;
    if (until > now)
      cCondWait::SleepMs(int(until - now));
    Tick();
  }
}

void cOsdHost::HandleState(eOSState State)
{
  // kind selects the class for the static_casts below, so it must change together with osd. The
  // menus' own choice flags are tested before State, because osPlugin alone names no plugin.
  switch (kind) {
    case okMainMenu: {
      cHostMainMenu *menu = static_cast<cHostMainMenu *>(osd);
      if (menu->chosen)
        MainMenuAction(menu->chosen);
      else if (menu->setupChosen)
        OpenSetupMenu();
      else if (State == osBack || State == osEnd)
        CloseObject();
      break;
    }
    // Back goes one level up, as in VDR: Plugins list, Setup, main menu.
    case okSetupMenu:
      if (static_cast<cHostSetupMenu *>(osd)->pluginsChosen) {
        // Coming from Setup the list starts at its top; only a return from a setup page restores
        // the old position.
        listCurrent = 0;
        OpenPluginsList();
      }
      else if (State == osBack)
        OpenMainMenu(true);
      else if (State == osEnd)
        CloseObject();
      break;
    case okPluginsList: {
      cHostPluginsList *list = static_cast<cHostPluginsList *>(osd);
      if (list->chosen) {
        // The index is saved first, since OpenSetup deletes the list.
        listCurrent = list->Current();
        OpenSetup(list->chosen, true);
      }
      else if (State == osBack)
        OpenSetupMenu();
      else if (State == osEnd)
        CloseObject();
      break;
    }
    case okSetupPage:
      // Other states leave the page open. Back returns to the list only if the page was opened
      // from there; a page opened directly just closes.
      if (State == osBack || State == osEnd) {
        bool back = setupFromList && State == osBack;
        CloseObject();
        if (back)
          OpenPluginsList();
      }
      break;
    case okPluginObject:
      if (State == osEnd)
        CloseObject();
      break;
    case okNone: break;
  }
}

std::vector<std::string> cOsdHost::Lines() const
{
  std::vector<std::string> lines;
  if (!osd) {
    lines.push_back("-");
    return lines;
  }
  // A plugin may open an object that is no menu and so has no title or items to list; the cast
  // tells the two apart.
  const cOsdMenu *menu = dynamic_cast<const cOsdMenu *>(osd);
  if (!menu) {
    lines.push_back("(OSD object)");
    return lines;
  }
  lines.push_back(Latin1ToUtf8(menu->Title()));
  int i = 0;
  for (const cOsdItem *item = menu->First(); item; item = menu->Next(item), i++)
    lines.push_back(std::string(i == menu->Current() ? "> " : "  ") + Latin1ToUtf8(item->Text()));
  if (cOsdButtons::Any()) {
    std::string keys;
    for (int b = 0; b < obCount; b++) {
      const std::string &text = cOsdButtons::Text(eOsdButton(b));
      if (text.empty())
        continue;
      if (!keys.empty())
        keys += "  ";
      keys += std::string("[") + cOsdButtons::Name(eOsdButton(b)) + "] " + Latin1ToUtf8(text.c_str());
    }
    lines.push_back(keys);
  }
  return lines;
}

void cOsdHost::Show(FILE *Out) const
{
  for (const auto &l : Lines())
    fprintf(Out, "osd| %s\n", l.c_str());
  fflush(Out);
}
