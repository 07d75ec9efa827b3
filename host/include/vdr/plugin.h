// SPDX-License-Identifier: GPL-2.0-or-later
// The base class of plugins and the factory every plugin library exports.
#ifndef VDRHOST_PLUGIN_H
#define VDRHOST_PLUGIN_H

#include "i18n.h"
#include "menuitems.h"
#include "osdbase.h"
#include "tools.h"

// Defines the exported factory that the host looks up in the library.
#define VDRPLUGINCREATOR(PluginClass)                                                                                  \
  extern "C" void *VDRPluginCreator(void)                                                                              \
  {                                                                                                                    \
    return new PluginClass;                                                                                            \
  }

// A plugin as the host sees it.
class cPlugin {
  friend class cPluginManager;
private:
  const char *name;
  void SetName(const char *s) { name = s; }
public:
  cPlugin();
  virtual ~cPlugin();
  const char *Name() const { return name; }
  virtual const char *Version() = 0;
  virtual const char *Description() = 0;
  virtual const char *CommandLineHelp();
  virtual bool ProcessArgs(int argc, char *argv[]);
  virtual bool Initialize();
  virtual bool Start();
  virtual void Stop();
  virtual void Housekeeping();
  virtual bool ProvidesSource(int Source, int Transponder);
  virtual void MainThreadHook();
  virtual cString Active();
  // Text of the plugin's main-menu entry; null for none.
  virtual const char *MainMenuEntry();
  // The OSD object for the main-menu entry; the host owns it.
  virtual cOsdObject *MainMenuAction();
  virtual cOsdObject *AltMenuAction();
  // Text of the plugin's entry in the plugin setup list.
  virtual const char *MenuSetupPluginEntry();
  // The plugin's setup page; the host owns it.
  virtual cMenuSetupPage *SetupMenu();
  virtual bool HasSetupOptions();
  // Takes one stored setting; false for an unknown name.
  virtual bool SetupParse(const char *Name, const char *Value);
  virtual bool Service(const char *Id, void *Data = 0);
  virtual const char **SVDRPHelpPages();
  virtual cString SVDRPCommand(const char *Command, const char *Option, int &ReplyCode);
  // Stores a setting of the plugin in the host's setup store.
  void SetupStore(const char *Name, const char *Value = 0);
  void SetupStore(const char *Name, int Value);
  // Hands the plugin's phrase table to the host.
  void RegisterI18n(const tI18nPhrase *const Phrases);
  // Sets the host's configuration directory (its -c), below which the
  // plugins get theirs.
  static void SetConfigDirectory(const char *Dir);
  // DIR/plugins, or DIR/plugins/PluginName, for the plugins' own files,
  // made where it is not there, as in VDR; null where it cannot be made.
  // The text is valid until the next call.
  static const char *ConfigDirectory(const char *PluginName = NULL);
};

#endif
