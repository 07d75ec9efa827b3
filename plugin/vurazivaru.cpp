// SPDX-License-Identifier: GPL-2.0-or-later
#include "plugin/vurazivaru.h"

#include "session/modes.h"
#include "session/note.h"
#include "session/osd.h"
#include "session/proxy.h"
#include "settings/phrases.h"
#include "settings/settings.h"
#include "setup/setupmenu.h"

static const char *VERSION = "0.0.2";
static const char *DESCRIPTION = "A plugin starting the links2-vurazivaru on the framebuffer";

cPluginVurazivaru::~cPluginVurazivaru()
{
  // The library is unloaded after this: nothing may stay behind that only
  // its globals reach.
  ReleaseSysconfig();
#ifdef VURAZIVARU_PHRASE_TABLE
  // The host keeps the domain's name and table as given, and both go with
  // the library; the host removes the table of the plugin's own name itself.
  I18nRegister(NULL, VURAZIVARU_I18N_DOMAIN);
#endif
}

const char *cPluginVurazivaru::Version()
{
  return VERSION;
}

const char *cPluginVurazivaru::Description()
{
  return DESCRIPTION;
}

bool cPluginVurazivaru::Start()
{
#ifdef VURAZIVARU_PHRASE_TABLE
  RegisterI18n(Phrases);
  // The texts are looked up under the text domain, which is not the
  // plugin's name; a host that searches only the table of the name it is
  // given finds them under that domain too.
  I18nRegister(Phrases, VURAZIVARU_I18N_DOMAIN);
#endif
  // The host's directory for the plugin's files outlives a crash; the note
  // keeps the boot it was written in.
  SetNoteDirectory(ConfigDirectory(Name()));
  RecoverSession();
  return true;
}

const char *cPluginVurazivaru::MainMenuEntry()
{
  // A mode that starts nothing shows the emulator's entry.
  const tModeInfo *m = ModeInfo(VurazivaruSetup.mode);
  return trVZ(m ? m->entryText : ModeInfo(eModeEmulator)->entryText);
}

cOsdObject *cPluginVurazivaru::MainMenuAction()
{
  return new cVurazivaruOsd(VurazivaruSetup);
}

const char *cPluginVurazivaru::MenuSetupPluginEntry()
{
  return trVZ("Web Browser");
}

cMenuSetupPage *cPluginVurazivaru::SetupMenu()
{
  return new cMenuVurazivaruSetup(VurazivaruSetup);
}

bool cPluginVurazivaru::SetupParse(const char *Name, const char *Value)
{
  return VurazivaruSetup.Parse(Name, Value);
}

VDRPLUGINCREATOR(cPluginVurazivaru)
