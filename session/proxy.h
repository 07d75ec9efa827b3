// SPDX-License-Identifier: GPL-2.0-or-later
// The HTTP and FTP proxy of the text-mode browser, from the system configuration.
#ifndef VURAZIVARU_SESSION_PROXY_H
#define VURAZIVARU_SESSION_PROXY_H

#include "session/text.h"

class Sysconfig;

// The system configuration of the latest session start.
extern Sysconfig *sysconfig;

// The three proxy values as read; an absent name has no text.
struct tProxySettings {
  cCommandText host; // PROXY_IP
  cCommandText port; // PROXY_PORT
  cCommandText use;  // USE_PROXY
};

// Reads the system configuration file afresh and takes the proxy values.
tProxySettings ReadProxySettings(const char *FileName = "/etc/default/sysconfig");
// Releases the system configuration table when the plugin is unloaded.
void ReleaseSysconfig();
// Longest proxy host or port that is used, as for the start page.
enum { eMaxProxyLength = 255 };

// The browser's proxy options (with a leading blank), or "" when the proxy is
// not enabled, or (with a line on standard error) when its host or port is
// longer than eMaxProxyLength.
cCommandText ProxyOptions(const tProxySettings &Proxy);

#endif
