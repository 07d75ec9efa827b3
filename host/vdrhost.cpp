// SPDX-License-Identifier: GPL-2.0-or-later
// vdrhost: loads plugin libraries as the video recorder does, keeps their
// settings in setup.conf, and drives their menus from a script or a terminal.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <vdr/config.h>
#include <vdr/plugin.h>

#include "host/hostcore.h"
#include "host/osdhost.h"
#include "host/pluginmanager.h"
#include "host/script.h"
#include "host/terminal.h"

#ifndef VDRHOST_PLUGIN_DIR
// Fallback when the build names no directory. It is relative, so it then depends on where vdrhost
// is started; -L replaces it in either case.
#define VDRHOST_PLUGIN_DIR "."
#endif

namespace {

// Whether the plugin libraries stay loaded at the end without
// --keep-plugins: in a sanitizer build, whose leak checker runs at every exit.
#if defined(VDRHOST_KEEP_LIBRARIES)
const bool BuildKeepsLibraries = true;
#else
const bool BuildKeepsLibraries = false;
#endif

// vdrhost's own OSD as the terminal view's.
class cHostTerminalOsd : public cTerminalOsd {
private:
  // Not owned: the cOsdHost must outlive this view. main() keeps to that by declaring the view in
  // a block inside the one that holds the osd.
  cOsdHost &osd;
public:
  explicit cHostTerminalOsd(cOsdHost &Osd) : osd(Osd) {}
  const cOsdObject *Object() const override { return osd.Object(); }
  void ProcessKey(eKeys Key) override { osd.ProcessKey(Key); }
  bool Tick() override { return osd.Tick(); }
};

// The setup.conf directory when -c is not given.
std::string DefaultConfigDir()
{
  // A variable that is set but empty counts as unset. With XDG_CONFIG_HOME="" and HOME=/home/u the
  // result is /home/u/.config/vdrhost.
  if (const char *x = getenv("XDG_CONFIG_HOME"); x && *x)
    return std::string(x) + "/vdrhost";
  if (const char *h = getenv("HOME"); h && *h)
    return std::string(h) + "/.config/vdrhost";
  // With neither variable usable, the directory is relative to the working directory.
  return "vdrhost-config";
}

// Prints the built-in defaults, not values given by -L or -c on the same command line. The three
// %s take the plugin directory, APIVERSION and the default configuration directory, in that order.
void Usage()
{
  printf("Usage: vdrhost [OPTIONS]\n\n"
         "  -L DIR,   --lib=DIR       load plugins from DIR (default: %s)\n"
         "  -P NAME,  --plugin=NAME   load libvdr-NAME.so.%s; may be repeated\n"
         "  -c DIR,   --config=DIR    directory of setup.conf (default: %s)\n"
         "            --script=FILE   read a remote-control script from FILE (-: standard input)\n"
         "            --dry-run       show the commands plugins would run, run none\n"
         "            --keep-plugins  keep the plugin libraries loaded at exit, for a leak\n"
         "                            checker that runs then (valgrind)\n"
         "  -h,       --help          this text\n"
         "  -V,       --version       the host's version and APIVERSION\n\n"
         "Without --script vdrhost shows the terminal view, or reads the script from\n"
         "standard input when that is not a terminal. A -c directory must exist;\n"
         "setup.conf in it is made at the first save.\n\n"
         "The remote-control script has one command a line (# begins a comment):\n"
         "  main          choose the first -P plugin's main-menu entry\n"
         "  setup         open the first -P plugin's setup page\n"
         "  KEY           press a key: Up Down Left Right Ok Back Menu Red Green\n"
         "                Yellow Blue 0 to 9 None, and the other names of VDR's keys\n"
         "                (Info Play Pause Stop Record Power User1 ...)\n"
         "  KEY repeat    the same key, held down\n"
         "  show          print the open menu (osd| lines; osd| - when none is open);\n"
         "                while colour keys are shown (editing a text), a last line\n"
         "                osd| [Red] TEXT  [Green] TEXT  [Yellow] TEXT  [Blue] TEXT\n"
         "                with only the keys that have a text\n"
         "  sleep MS      wait MS milliseconds; as in VDR, the open menu gets the\n"
         "                no-key code (None) each second without a key\n"
         "  quit          end here, as at the end of the script\n"
         "Menu is the host's key, as in VDR: it closes whatever is open (a plugin's\n"
         "session too, whose object is deleted) and opens the main menu unless what\n"
         "it closed was a menu. An unknown line ends vdrhost with exit status 2.\n",
         VDRHOST_PLUGIN_DIR, APIVERSION, DefaultConfigDir().c_str());
}

} // namespace

// Exit status: 0 after help or version, 2 for a bad command line, an unusable -c directory or
// script file, or plugins that fail to load or start; otherwise what RunScript() or RunTerminal()
// returns.
int main(int argc, char *argv[])
{
  // With a NULL flag field getopt_long() returns the last field, so long and short forms share one
  // case below. 's', 'n' and 'k' are missing from the short option string, which makes these
  // options long only. The zero entry ends the table.
  static const struct option options[] = {
    { "lib", required_argument, NULL, 'L' },
    { "plugin", required_argument, NULL, 'P' },
    { "config", required_argument, NULL, 'c' },
    { "script", required_argument, NULL, 's' },
    { "dry-run", no_argument, NULL, 'n' },
    { "keep-plugins", no_argument, NULL, 'k' },
    { "help", no_argument, NULL, 'h' },
    { "version", no_argument, NULL, 'V' },
    { NULL, 0, NULL, 0 },
  };
  std::string libDir = VDRHOST_PLUGIN_DIR;
  std::string configDir = DefaultConfigDir();
  std::vector<std::string> names;
  const char *scriptFile = NULL;
  // help and version are only noted during parsing, so a wrong option after -h still ends with
  // status 2. keepLibraries starts from the build's choice, and --keep-plugins can only switch it
  // on.
  bool configGiven = false, help = false, version = false, keepLibraries = BuildKeepsLibraries;
  // Silences getopt's own messages, as the cases below print theirs. The leading ':' in the option
  // string makes a missing argument come back as ':' instead of '?'.
  opterr = 0;
  int c;
  while ((c = getopt_long(argc, argv, ":L:P:c:hV", options, NULL)) != -1) {
    switch (c) {
      case 'L': libDir = optarg; break;
      case 'P': names.push_back(optarg); break;
      case 'c':
        configDir = optarg;
        configGiven = true;
        break;
      case 's': scriptFile = optarg; break;
      case 'n': SystemExecDryRun = true; break;
      case 'k': keepLibraries = true; break;
      case 'h': help = true; break;
      case 'V': version = true; break;
      case ':': fprintf(stderr, "vdrhost: option %s needs an argument\n", argv[optind - 1]); return 2;
      default: fprintf(stderr, "vdrhost: unknown option %s\n", argv[optind - 1]); return 2;
    }
  }
  if (optind < argc) {
    fprintf(stderr, "vdrhost: unexpected argument %s\n", argv[optind]);
    return 2;
  }
  // Answered before the configuration directory and the script are looked at, so help works even
  // with a -c directory that does not exist. Help wins over version when both are given.
  if (help) {
    Usage();
    return 0;
  }
  if (version) {
    printf("vdrhost %s (APIVERSION %s)\n", VDRVERSION, APIVERSION);
    return 0;
  }
  // As the video recorder, refuse a configuration directory that is not there.
  struct stat st;
  if (configGiven && stat(configDir.c_str(), &st) != 0) {
    fprintf(stderr, "vdrhost: cannot use the configuration directory %s: %m\n", configDir.c_str());
    return 2;
  }
  // st is filled only if the stat() above ran and succeeded, so this test must stay behind it and
  // keep the configGiven condition. stat() follows links, so a link to a directory passes.
  if (configGiven && !S_ISDIR(st.st_mode)) {
    fprintf(stderr, "vdrhost: cannot use the configuration directory %s: not a directory\n", configDir.c_str());
    return 2;
  }
  // Stays NULL only without --script and with a terminal on standard input; that is what selects
  // the terminal view further down.
  FILE *script = NULL;
  if (scriptFile) {
    script = strcmp(scriptFile, "-") ? fopen(scriptFile, "r") : stdin;
    if (!script) {
      fprintf(stderr, "vdrhost: cannot read script %s: %m\n", scriptFile);
      return 2;
    }
  }
  else if (!isatty(STDIN_FILENO)) {
    script = stdin;
    scriptFile = "-";
  }
  // Set before any library is loaded, so that plugin code can rely on it from the start.
  cPlugin::SetConfigDirectory(configDir.c_str());
  std::string setupFile = configDir + "/setup.conf";
  Setup.Load(setupFile.c_str()); // reports its own failure; the host goes on without
  int result = 0;
  {
    // The block ends the manager's life before the script is closed and the output flushed. A
    // failed Load() leaves main() at once, without Shutdown(); a failed StartPlugins() still
    // passes through it.
    cPluginManager plugins(libDir, keepLibraries);
    for (const auto &n : names) {
      if (!plugins.Load(n))
        return 2;
    }
    if (!plugins.StartPlugins())
      result = 2;
    else {
      cOsdHost osd(plugins);
      if (script)
        result = RunScript(script, scriptFile, plugins, osd);
      else {
        cHostTerminalOsd view(osd);
        result = RunTerminal(view);
      }
      // Must come before Shutdown(): what is open may be a plugin's object, and deleting it needs
      // the plugin still there.
      osd.Close();
    }
    plugins.Shutdown();
  }
  // Only a file opened here is closed; stdin was not opened by main().
  if (script && script != stdin)
    fclose(script);
  fflush(stdout);
  return result;
}
