// SPDX-License-Identifier: GPL-2.0-or-later
// The plugin object the host creates and calls.
#ifndef VURAZIVARU_PLUGIN_VURAZIVARU_H
#define VURAZIVARU_PLUGIN_VURAZIVARU_H

// VDR 1.4's plugin.h brings its menuitems.h, which uses INT_MAX without
// including <climits>.
#include <climits>
#include <vdr/plugin.h>

// The plugin: a main-menu entry starting a full-screen session, and a setup
// page. It overrides only what it answers otherwise than the host's cPlugin:
// no command-line options, services or SVDRP commands, nothing to do
// between start and stop.
class cPluginVurazivaru : public cPlugin {
public:
  // Releases what the sessions left for the library's lifetime.
  virtual ~cPluginVurazivaru();
  virtual const char *Version();
  // The description the host lists, not translated.
  virtual const char *Description();
  // Registers the phrase table.
  virtual bool Start();
  // The entry's text, by the current mode.
  virtual const char *MainMenuEntry();
  // A new session of the current mode.
  virtual cOsdObject *MainMenuAction();
  // The plugin's entry in the host's list of plugin setup pages.
  virtual const char *MenuSetupPluginEntry();
  // A new setup page.
  virtual cMenuSetupPage *SetupMenu();
  // Takes one stored setting into the settings record.
  virtual bool SetupParse(const char *Name, const char *Value);
};

#endif
