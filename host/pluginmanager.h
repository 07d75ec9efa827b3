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
  // A deque: a plugin's name is handed to it as a pointer into its entry,
  // which must stay where it is while more plugins are loaded.
  std::deque<tLoaded> plugins;
public:
  explicit cPluginManager(const std::string &Directory);
  ~cPluginManager();
  // Loads libvdr-NAME.so.APIVERSION and creates the plugin; false with a
  // message on standard error when that fails.
  bool Load(const std::string &Name);
  // Hands each plugin its settings from Setup, then Initialize and Start.
  bool StartPlugins();
  // Stop every plugin, delete them in reverse order, unload the libraries.
  void Shutdown();
  int Count() const { return int(plugins.size()); }
  cPlugin *Plugin(int i) const { return plugins[i].plugin; }
};

#endif
