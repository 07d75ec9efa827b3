// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/pluginmanager.h"

#include <cstdio>
#include <dlfcn.h>

#include <vdr/config.h>
#include <vdr/plugin.h>

// Opens plugin libraries with dlopen, makes one plugin object from each and takes them through
// settings, start and stop. Load appends to a shared list that StartPlugins and Shutdown walk, so
// loading comes before StartPlugins. Shutdown empties the list, so the destructor's call finds
// nothing left after an explicit one.
cPluginManager::cPluginManager(const std::string &Directory, bool KeepLibraries)
: directory(Directory), keepLibraries(KeepLibraries)
{
}

cPluginManager::~cPluginManager()
{
  Shutdown();
}

bool cPluginManager::Load(const std::string &Name)
{
  std::string file = directory + "/libvdr-" + Name + ".so." + APIVERSION;
  // RTLD_NOW resolves function symbols here, so a missing one fails the load instead of a later
  // call.
  void *handle = dlopen(file.c_str(), RTLD_NOW);
  if (!handle) {
    fprintf(stderr, "vdrhost: cannot load plugin %s: %s\n", Name.c_str(), dlerror());
    return false;
  }
  void *creator = dlsym(handle, "VDRPluginCreator");
  if (!creator) {
    fprintf(stderr, "vdrhost: %s has no VDRPluginCreator\n", file.c_str());
    dlclose(handle);
    return false;
  }
  cPlugin *plugin = static_cast<cPlugin *>(reinterpret_cast<void *(*)()>(creator)());
  if (!plugin) {
    fprintf(stderr, "vdrhost: VDRPluginCreator of %s made no plugin\n", file.c_str());
    dlclose(handle);
    return false;
  }
  plugins.push_back({ Name, handle, plugin });
  plugins.back().plugin->SetName(plugins.back().name.c_str());
  return true;
}

bool cPluginManager::StartPlugins()
{
  for (auto &p : plugins) {
    for (cSetupLine *l = Setup.First(); l; l = Setup.Next(l)) {
      // Settings of plugins that aren't loaded are passed over silently; a rejected one is
      // reported but doesn't stop the start.
      if (l->Plugin() && l->Name() && p.name == l->Plugin() && !p.plugin->SetupParse(l->Name(), l->Value()))
        fprintf(stderr, "vdrhost: %s: unknown setting %s.%s = %s\n", Setup.FileName(), l->Plugin(), l->Name(),
                l->Value());
    }
  }
  // All plugins are initialized before the first one starts; a failure ends the sequence at once.
  for (auto &p : plugins) {
    if (!p.plugin->Initialize()) {
      fprintf(stderr, "vdrhost: plugin %s failed to initialize\n", p.name.c_str());
      return false;
    }
  }
  for (auto &p : plugins) {
    if (!p.plugin->Start()) {
      fprintf(stderr, "vdrhost: plugin %s failed to start\n", p.name.c_str());
      return false;
    }
  }
  return true;
}

void cPluginManager::Shutdown()
{
  for (auto &p : plugins)
    p.plugin->Stop();
  for (auto p = plugins.rbegin(); p != plugins.rend(); ++p)
    delete p->plugin;
  // The plugins' destructors are code in these libraries, so unloading waits until all are
  // deleted.
  if (!keepLibraries) {
    for (auto p = plugins.rbegin(); p != plugins.rend(); ++p)
      dlclose(p->handle);
  }
  plugins.clear();
}
