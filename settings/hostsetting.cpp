// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings/hostsetting.h"

#include <strings.h>

#include <vdr/config.h>

// VURAZIVARU_HOST_SETUP_GET: the build found the host's lookup public
// (settings/CMakeLists.txt asks the host's headers).
#ifdef VURAZIVARU_HOST_SETUP_GET
// The box's host offers its lookup.
const char *HostSetting(const char *Name, const char *Section)
{
  cSetupLine *l = Setup.Get(Name, Section);
  return l ? l->Value() : 0;
}
#else
// Stock VDR keeps its lookup private; its settings are a list of lines all the same.
const char *HostSetting(const char *Name, const char *Section)
{
  for (cSetupLine *l = Setup.First(); l; l = Setup.Next(l)) {
    if (l->Plugin() && l->Name() && !strcasecmp(l->Plugin(), Section) && !strcasecmp(l->Name(), Name))
      return l->Value();
  }
  return 0;
}
#endif
