// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/proxy.h"

#include "session/shellword.h"

#include <cstdio>
#include <utility>

#include "sysconfig/sysconfig.h"

Sysconfig *sysconfig = NULL;

namespace {

std::optional<std::string> Value(const char *Name)
{
  const char *v = Sysconfig::GetVariable(Name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

} // namespace

cProxySettings ReadProxySettings(const char *FileName)
{
  // The earlier table goes before the new one is read, so nothing is lost.
  delete sysconfig;
  sysconfig = new Sysconfig;
  sysconfig->LoadFile(FileName);
  cProxySettings p;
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

std::string ProxyOptions(const cProxySettings &Proxy)
{
  if (!Proxy.host || !Proxy.port || !Proxy.use || *Proxy.use != "yes")
    return "";
  // A longer value would be no proxy at all, and could make the command too
  // long for the shell to be started: the browser then goes without one.
  for (const auto &v : { std::make_pair("PROXY_IP", &*Proxy.host), std::make_pair("PROXY_PORT", &*Proxy.port) }) {
    if (v.second->size() > eMaxProxyLength) {
      fprintf(stderr, "proxy not used: %s is longer than %d characters\n", v.first, int(eMaxProxyLength));
      fflush(stderr);
      return "";
    }
  }
  std::string address = ShellWord(Proxy.host->c_str()) + ":" + ShellWord(Proxy.port->c_str());
  return " -http-proxy " + address + " -ftp-proxy " + address;
}
