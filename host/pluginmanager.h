// SPDX-License-Identifier: GPL-2.0-or-later
// Loading plugin libraries and driving their life cycle, in the host's order.
#ifndef VDRHOST_PLUGINMANAGER_H
#define VDRHOST_PLUGINMANAGER_H

#include <deque>
#include <string>

class cPlugin;

// The loaded plugins, in the order of the command line.
class cPluginManager {
private:
  struct tLoaded {
    std::string name;
    void *handle;
    cPlugin *plugin;
  };
  std::string directory;
  bool keepLibraries;
  // A deque: a plugin's name is handed to it as a pointer into its entry,
  // which must stay where it is while more plugins are loaded.
  std::deque<tLoaded> plugins;
public:
  // Plugins are loaded from Directory. With KeepLibraries their libraries
  // stay loaded at the end, for a leak checker that runs at exit: a library
  // unloaded before it leaves the state it keeps for the life of the
  // process (such as the cached HD area handle) unreachable, and its stacks
  // without names; a block that is lost while it is loaded is still
  // reported.
  cPluginManager(const std::string &Directory, bool KeepLibraries);
  ~cPluginManager();
  // Loads libvdr-NAME.so.APIVERSION and creates the plugin; false with a
  // message on standard error when that fails.
  bool Load(const std::string &Name);
  // Hands each plugin its settings from Setup, then Initialize and Start.
  bool StartPlugins();
  // Stop every plugin, delete them in reverse order, unload the libraries
  // (unless they are kept).
  void Shutdown();
  int Count() const { return int(plugins.size()); }
  cPlugin *Plugin(int i) const { return plugins[i].plugin; }
};

#endif
