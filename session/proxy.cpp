// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/proxy.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "session/shellword.h"
#include "sysconfig/sysconfig.h"

Sysconfig *sysconfig = NULL;

namespace {

// A copy of the value of Name; no text when the name is absent.
cCommandText Value(const char *Name)
{
  return cCommandText(Sysconfig::GetVariable(Name));
}

} // namespace

tProxySettings ReadProxySettings(const char *FileName)
{
  // The earlier table goes before the new one is read, so nothing is lost.
  delete sysconfig;
  sysconfig = new (std::nothrow) Sysconfig;
  if (sysconfig)
    sysconfig->LoadFile(FileName);
  else
    printf("Could not read file: %s, errno=%d\n", FileName ? FileName : "NULL", ENOMEM); // no proxy, no table

  tProxySettings p;
  p.host = Value("PROXY_IP");
  p.port = Value("PROXY_PORT");
  p.use = Value("USE_PROXY");
  return p;
}

void ReleaseSysconfig()
{
  delete sysconfig;
  sysconfig = NULL;
}

cCommandText ProxyOptions(const tProxySettings &Proxy)
{
  if (!Proxy.host || !Proxy.port || !Proxy.use || strcmp(Proxy.use, "yes") != 0)
    return cCommandText("");
  // A longer value would be no proxy at all, and could make the command too
  // long for the shell to be started: the browser then goes without one.
  const char *tooLong = strlen(Proxy.host) > eMaxProxyLength   ? "PROXY_IP"
                        : strlen(Proxy.port) > eMaxProxyLength ? "PROXY_PORT"
                                                               : NULL;
  if (tooLong) {
    fprintf(stderr, "proxy not used: %s is longer than %d characters\n", tooLong, int(eMaxProxyLength));
    fflush(stderr);
    return cCommandText("");
  }
  cCommandText address = ShellWord(Proxy.host);
  address += ":";
  address += ShellWord(Proxy.port);
  cCommandText options(" -http-proxy ");
  options += address;
  options += " -ftp-proxy ";
  options += address;
  return options;
}
