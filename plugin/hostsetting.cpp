// SPDX-License-Identifier: GPL-2.0-or-later
#include "plugin/hostsetting.h"

#include <strings.h>

#include <vdr/config.h>

#if APIVERSNUM <= 10407
// The box's host offers its lookup.
const char *HostSetting(const char *Name, const char *Section)
{
  cSetupLine *l = Setup.Get(Name, Section);
  return l ? l->Value() : 0;
}
#else
// VDR keeps its lookup private; its settings are a list of lines all the same.
const char *HostSetting(const char *Name, const char *Section)
{
  for (cSetupLine *l = Setup.First(); l; l = Setup.Next(l)) {
    if (l->Plugin() && l->Name() && !strcasecmp(l->Plugin(), Section) && !strcasecmp(l->Name(), Name))
      return l->Value();
  }
  return 0;
}
#endif
