// SPDX-License-Identifier: GPL-2.0-or-later
#include <vdr/plugin.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include <vdr/config.h>

namespace {

// The host's configuration directory, as SetConfigDirectory set it.
std::string HostConfigDirectory = ".";

// Makes the directory Path and those above it that are missing; false,
// with the reason on standard error, where one cannot be made.
bool MakeDirectories(const std::string &Path)
{
  // The search starts at 1 to pass over a leading slash. "/a/b" gives "/a" and then, with no slash
  // left, the whole path, so parents are made before their children.
  for (size_t slash = Path.find('/', 1);; slash = Path.find('/', slash + 1)) {
    std::string part = Path.substr(0, slash);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
      fprintf(stderr, "vdrhost: cannot make the directory %s: %m\n", part.c_str());
      return false;
    }
    if (slash == std::string::npos)
      return true;
  }
}

} // namespace

// The name is still null while a plugin's constructor runs; cPluginManager::Load sets it after the
// creator has returned.
cPlugin::cPlugin() : name(NULL)
{
}

cPlugin::~cPlugin()
{
}

const char *cPlugin::CommandLineHelp()
{
  return NULL;
}
bool cPlugin::ProcessArgs(int argc, char *argv[])
{
  (void)argc;
  (void)argv;
  return true;
}
bool cPlugin::Initialize()
{
  return true;
}
bool cPlugin::Start()
{
  return true;
}
void cPlugin::Stop()
{
}
void cPlugin::Housekeeping()
{
}
bool cPlugin::ProvidesSource(int Source, int Transponder)
{
  (void)Source;
  (void)Transponder;
  return false;
}
void cPlugin::MainThreadHook()
{
}
cString cPlugin::Active()
{
  return cString();
}
// Null keeps the plugin out of the host's main menu.
const char *cPlugin::MainMenuEntry()
{
  return NULL;
}
cOsdObject *cPlugin::MainMenuAction()
{
  return NULL;
}
cOsdObject *cPlugin::AltMenuAction()
{
  return NULL;
}
const char *cPlugin::MenuSetupPluginEntry()
{
  return NULL;
}
cMenuSetupPage *cPlugin::SetupMenu()
{
  return NULL;
}
bool cPlugin::HasSetupOptions()
{
  return true;
}
// False means the setting is not known; StartPlugins then prints a message and goes on with the
// next one.
bool cPlugin::SetupParse(const char *Name, const char *Value)
{
  (void)Name;
  (void)Value;
  return false;
}
bool cPlugin::Service(const char *Id, void *Data)
{
  (void)Id;
  (void)Data;
  return false;
}
const char **cPlugin::SVDRPHelpPages()
{
  return NULL;
}

cString cPlugin::SVDRPCommand(const char *Command, const char *Option, int &ReplyCode)
{
  (void)Command;
  (void)Option;
  (void)ReplyCode;
  return cString();
}

void cPlugin::SetupStore(const char *Name, const char *Value)
{
  // The plugin's name goes with the setting, and StartPlugins compares it to hand the line back to
  // the same plugin.
  Setup.Store(Name, Value, name);
}

void cPlugin::SetupStore(const char *Name, int Value)
{
  // The longest 32-bit value, -2147483648, needs 11 characters and the terminating null, so 16
  // bytes are enough.
  char buffer[16];
  snprintf(buffer, sizeof(buffer), "%d", Value);
  SetupStore(Name, buffer);
}

void cPlugin::RegisterI18n(const tI18nPhrase *const Phrases)
{
  I18nRegister(Phrases, name);
}

void cPlugin::SetConfigDirectory(const char *Dir)
{
  HostConfigDirectory = Dir;
}

const char *cPlugin::ConfigDirectory(const char *PluginName)
{
  // The result points into this one string, which the next call overwrites, for whichever plugin;
  // a caller that needs it longer must copy it. With the host directory "/cfg" and the name "x" it
  // is "/cfg/plugins/x".
  static std::string directory;
  directory = HostConfigDirectory + "/plugins";
  if (PluginName)
    directory += std::string("/") + PluginName;
  return MakeDirectories(directory) ? directory.c_str() : NULL;
}
