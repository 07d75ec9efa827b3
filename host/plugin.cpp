// SPDX-License-Identifier: GPL-2.0-or-later
#include <vdr/plugin.h>

#include <cstdio>
#include <vdr/config.h>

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
  Setup.Store(Name, Value, name);
}

void cPlugin::SetupStore(const char *Name, int Value)
{
  char buffer[16];
  snprintf(buffer, sizeof(buffer), "%d", Value);
  SetupStore(Name, buffer);
}

void cPlugin::RegisterI18n(const tI18nPhrase *const Phrases)
{
  I18nRegister(Phrases, name);
}
