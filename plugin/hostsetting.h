// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a setting that the host keeps in its setup.conf for another part of the box.
#ifndef VURAZIVARU_PLUGIN_HOSTSETTING_H
#define VURAZIVARU_PLUGIN_HOSTSETTING_H

// The value text of the host's setting Section.Name, or null when it has none.
// Names and sections are matched without regard to letter case, as the host
// matches its own settings.
const char *HostSetting(const char *Name, const char *Section);

#endif
