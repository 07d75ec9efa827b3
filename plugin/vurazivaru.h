// SPDX-License-Identifier: GPL-2.0-or-later
// The plugin object the host creates and calls.
#ifndef VURAZIVARU_PLUGIN_VURAZIVARU_H
#define VURAZIVARU_PLUGIN_VURAZIVARU_H

// VDR 1.4's plugin.h brings its menuitems.h, which uses INT_MAX without
// including <climits>.
#include <climits>
#include <vdr/plugin.h>

// The plugin: a main-menu entry starting a full-screen session, and a setup page.
class cPluginVurazivaru : public cPlugin {
public:
  cPluginVurazivaru();
  virtual ~cPluginVurazivaru();
  virtual const char *Version();
  virtual const char *Description();
  virtual const char *CommandLineHelp();
  virtual bool ProcessArgs(int argc, char *argv[]);
  virtual bool Initialize();
  // Registers the phrase table.
  virtual bool Start();
  virtual void Stop();
  virtual void Housekeeping();
  virtual void MainThreadHook();
  virtual cString Active();
  // The entry's text, by the current mode.
  virtual const char *MainMenuEntry();
  // A new session of the current mode.
  virtual cOsdObject *MainMenuAction();
  virtual const char *MenuSetupPluginEntry();
  // A new setup page.
  virtual cMenuSetupPage *SetupMenu();
  // Takes one stored setting into the settings record.
  virtual bool SetupParse(const char *Name, const char *Value);
  virtual bool Service(const char *Id, void *Data = NULL);
  virtual const char **SVDRPHelpPages();
  virtual cString SVDRPCommand(const char *Command, const char *Option, int &ReplyCode);
};

#endif
