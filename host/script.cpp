// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "host/osdhost.h"
#include "host/pluginmanager.h"

namespace {

// One line of a script, as its command sees it.
struct tScriptLine {
  const std::vector<std::string> &words; // the line's words; the first is the command
  const char *file;                      // the script's name, for messages
  int number;                            // the line's number, from 1
  cPluginManager &plugins;               // the loaded plugins
  cOsdHost &osd;                         // the host's OSD
};

// What a command leaves the script to do.
enum eOutcome {
  eGoOn, // the next line
  eQuit, // end the script
  eBad   // the line is no command: end the script with status 2
};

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

// Whether a plugin is loaded for the line's command; says so when not.
bool HasPlugin(const tScriptLine &Line)
{
  if (Line.plugins.Count())
    return true;
  fprintf(stderr, "vdrhost: %s:%d: %s ignored: no plugin is loaded (give -P NAME)\n", Line.file, Line.number,
          Line.words[0].c_str());
  return false;
}

eOutcome Quit(const tScriptLine &)
{
  return eQuit;
}

eOutcome MainMenu(const tScriptLine &Line)
{
  if (HasPlugin(Line) && !Line.osd.MainMenuAction(Line.plugins.Plugin(0)))
    fprintf(stderr, "vdrhost: %s:%d: the plugin has no main-menu entry\n", Line.file, Line.number);
  return eGoOn;
}

eOutcome SetupPage(const tScriptLine &Line)
{
  if (HasPlugin(Line) && !Line.osd.OpenSetup(Line.plugins.Plugin(0)))
    fprintf(stderr, "vdrhost: %s:%d: the plugin has no setup page\n", Line.file, Line.number);
  return eGoOn;
}

eOutcome Show(const tScriptLine &Line)
{
  Line.osd.Show(stdout);
  return eGoOn;
}

eOutcome Sleep(const tScriptLine &Line)
{
  if (!IsNumber(Line.words[1]))
    return eBad;
  Line.osd.Wait(atoi(Line.words[1].c_str()));
  return eGoOn;
}

// A key, or a key held down ("KEY repeat").
eOutcome Key(const tScriptLine &Line)
{
  const std::string &name = Line.words[0];
  int key = KeyFromName(name.c_str());
  if ((key == kNone && name != "None") || (Line.words.size() == 2 && Line.words[1] != "repeat"))
    return eBad;
  if (Line.words.size() == 2)
    key |= k_Repeat;
  Line.osd.ProcessKey(eKeys(key));
  return eGoOn;
}

// The script's commands: the command word, how many words the line has, and
// what it does. A line that is none of these is a key.
const struct {
  const char *name;
  size_t words;
  eOutcome (*run)(const tScriptLine &Line);
} Commands[] = {
  { "quit", 1, Quit }, { "main", 1, MainMenu }, { "setup", 1, SetupPage }, { "show", 1, Show }, { "sleep", 2, Sleep },
};

// What Line does.
eOutcome Run(const tScriptLine &Line)
{
  for (const auto &c : Commands) {
    if (Line.words[0] == c.name && Line.words.size() == c.words)
      return c.run(Line);
  }
  return Line.words.size() <= 2 ? Key(Line) : eBad;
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
    eOutcome outcome = Run(tScriptLine{ w, Name, lineNumber, Plugins, Osd });
    if (outcome == eQuit)
      break;
    if (outcome == eBad) {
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
