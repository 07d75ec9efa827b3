// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "host/osdhost.h"
#include "host/pluginmanager.h"

namespace {

// The words of Line, split at blanks.
std::vector<std::string> Words(const std::string &Line)
{
  std::istringstream in(Line);
  std::vector<std::string> words;
  for (std::string w; in >> w;)
    words.push_back(w);
  return words;
}

bool IsNumber(const std::string &s)
{
  return !s.empty() && s.size() < 10 && s.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

int RunScript(FILE *In, const char *Name, cPluginManager &Plugins, cOsdHost &Osd)
{
  char *buffer = NULL;
  size_t size = 0;
  int lineNumber = 0;
  int result = 0;
  while (getline(&buffer, &size, In) >= 0) {
    lineNumber++;
    std::vector<std::string> w = Words(buffer);
    if (w.empty() || w[0][0] == '#')
      continue;
    const std::string &cmd = w[0];
    bool bad = false;
    if (cmd == "quit" && w.size() == 1)
      break;
    else if ((cmd == "main" || cmd == "setup") && w.size() == 1 && !Plugins.Count())
      fprintf(stderr, "vdrhost: %s:%d: %s ignored: no plugin is loaded (give -P NAME)\n", Name, lineNumber,
              cmd.c_str());
    else if (cmd == "main" && w.size() == 1) {
      if (!Osd.MainMenuAction(Plugins.Plugin(0)))
        fprintf(stderr, "vdrhost: %s:%d: the plugin has no main-menu entry\n", Name, lineNumber);
    }
    else if (cmd == "setup" && w.size() == 1) {
      if (!Osd.OpenSetup(Plugins.Plugin(0)))
        fprintf(stderr, "vdrhost: %s:%d: the plugin has no setup page\n", Name, lineNumber);
    }
    else if (cmd == "show" && w.size() == 1)
      Osd.Show(stdout);
    else if (cmd == "sleep" && w.size() == 2 && IsNumber(w[1]))
      Osd.Wait(atoi(w[1].c_str()));
    else if ((w.size() == 1 || (w.size() == 2 && w[1] == "repeat")) &&
             (KeyFromName(cmd.c_str()) != kNone || cmd == "None")) {
      int key = KeyFromName(cmd.c_str());
      if (w.size() == 2)
        key |= k_Repeat;
      Osd.ProcessKey(eKeys(key));
    }
    else
      bad = true;
    if (bad) {
      fprintf(stderr, "vdrhost: %s:%d: unknown command: %s", Name, lineNumber, buffer);
      if (!strchr(buffer, '\n'))
        fputc('\n', stderr);
      result = 2;
      break;
    }
  }
  free(buffer);
  return result;
}
