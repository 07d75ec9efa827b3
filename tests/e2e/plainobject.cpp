// SPDX-License-Identifier: GPL-2.0-or-later
// A plugin for vdrhost's tests whose main-menu entry opens an OSD object
// that is no menu, as a player's display or a plugin's full-screen view is:
// the Menu key then closes it and opens the main menu.
#include <cstdio>

#include <vdr/plugin.h>

namespace {

// Says when it goes, so that a test sees that the host deleted it.
class cPlainObject : public cOsdObject {
public:
  virtual ~cPlainObject()
  {
    printf("plain object deleted\n");
    fflush(stdout);
  }
};

class cPluginPlainObject : public cPlugin {
public:
  virtual const char *Version() { return "1"; }
  virtual const char *Description() { return "an OSD object that is no menu"; }
  virtual const char *MainMenuEntry() { return "Plain object"; }
  virtual cOsdObject *MainMenuAction() { return new cPlainObject; }
};

} // namespace

VDRPLUGINCREATOR(cPluginPlainObject)
