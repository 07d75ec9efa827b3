// SPDX-License-Identifier: GPL-2.0-or-later
// vdrhost's terminal view on Debian's real VDR with the plugin, for a person
// without a DVB card: VDR runs headless in the sandbox as the tests run it
// (private config, video and cache directories, SVDRP on loopback only, the
// driver simulator preloaded, the tests' output device), the keys go to it
// with HITK and its OSD comes back with svdrposd's LSTO, listed again while
// no key comes. The box's programs are the sandbox's recording stand-ins;
// their calls show in the output pane, with VDR's log lines of the plugin.
//
//   vdrview [--config=DIR]
//
// VZ_VDR_BUILD names the plugin's build for the installed VDR (the
// top-level Makefile's BUILDDIR, with its nulldev target built).
// --config=DIR: setup.conf is taken from DIR and written back there when
// the view ends, so that the settings last from one run to the next.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <vdr/osdbase.h>

#include "host/latin1.h"
#include "host/osdbuttons.h"
#include "host/terminal.h"
#include "tests/e2e/sandboxed.h"
#include "tests/vdr/realvdr.h"
#include "testsupport/files.h"

namespace {

bool SameOsd(const cVdrOsd &A, const cVdrOsd &B)
{
  for (int k = 0; k < 4; k++) {
    if (A.keys[k] != B.keys[k])
      return false;
  }
  return A.open == B.open && A.title == B.title && A.items == B.items && A.current == B.current &&
         A.message == B.message;
}

// The real VDR's OSD as the view's: a menu made from each new listing.
class cVdrTerminalOsd : public cTerminalOsd {
private:
  cRealVdr &vdr;
  cVdrOsd listed;                 // the OSD as last listed
  std::unique_ptr<cOsdMenu> menu; // made from it, null when no OSD shows
  size_t callsShown = 0;          // the stand-ins' calls printed so far
  size_t logRead = 0;             // how much of VDR's log has been looked at
  // Prints the stand-ins' new calls and VDR's new log lines of the plugin;
  // true when there were any.
  bool PrintNew();
public:
  explicit cVdrTerminalOsd(cRealVdr &Vdr) : vdr(Vdr) {}
  const cOsdObject *Object() const override { return menu.get(); }
  void ProcessKey(eKeys Key) override;
  bool Tick() override;
  std::string Message() const override { return Utf8ToLatin1(listed.message); }
};

bool cVdrTerminalOsd::PrintNew()
{
  bool any = false;
  std::vector<tCall> calls = ReadCalls(vdr.CallsFile());
  for (; callsShown < calls.size(); callsShown++) {
    std::string line;
    for (const auto &a : calls[callsShown])
      line += (line.empty() ? "" : " ") + a;
    printf("called: %s\n", line.c_str());
    any = true;
  }
  std::string log = vdr.Log();
  for (size_t nl; (nl = log.find('\n', logRead)) != std::string::npos; logRead = nl + 1) {
    std::string line = log.substr(logRead, nl - logRead);
    if (line.find("vurazivaru") != std::string::npos || line.find("ERROR") != std::string::npos) {
      printf("log: %s\n", line.c_str());
      any = true;
    }
  }
  fflush(stdout);
  return any;
}

void cVdrTerminalOsd::ProcessKey(eKeys Key)
{
  const char *name = KeyName(Key);
  if (name && !vdr.Key(name))
    printf("VDR refused the key %s\n", name);
  // VDR takes the key in its main loop; what it did shows at the next Tick.
  Tick();
}

bool cVdrTerminalOsd::Tick()
{
  bool printed = PrintNew();
  cVdrOsd osd = vdr.Osd();
  if (SameOsd(osd, listed))
    return printed;
  listed = osd;
  if (!osd.open) {
    menu.reset();
    cOsdButtons::Clear();
    return true;
  }
  // Each tab-separated column as wide as its longest text and a blank.
  std::vector<int> cols(5, 0);
  for (const auto &i : osd.items) {
    size_t start = 0;
    for (size_t c = 0; c < cols.size(); c++) {
      size_t end = i.find('\t', start);
      if (end == std::string::npos)
        break;
      int w = int(Utf8ToLatin1(i.substr(start, end - start)).size()) + 1;
      if (w > cols[c])
        cols[c] = w;
      start = end + 1;
    }
  }
  std::unique_ptr<cOsdMenu> m(
    new cOsdMenu(Utf8ToLatin1(osd.title).c_str(), cols[0], cols[1], cols[2], cols[3], cols[4]));
  cOsdItem *current = nullptr;
  for (size_t i = 0; i < osd.items.size(); i++) {
    cOsdItem *item = new cOsdItem(Utf8ToLatin1(osd.items[i]).c_str());
    m->Add(item);
    if (int(i) == osd.current)
      current = item;
  }
  m->SetCurrent(current);
  menu = std::move(m);
  std::string keys[4];
  for (int k = 0; k < 4; k++)
    keys[k] = Utf8ToLatin1(osd.keys[k]);
  cOsdButtons::Set(keys[0].c_str(), keys[1].c_str(), keys[2].c_str(), keys[3].c_str());
  return true;
}

} // namespace

int main(int argc, char *argv[])
{
  // Before anything else: the view runs in the sandbox's entry, in a
  // network of its own, where VDR's SVDRP answers the view alone.
  std::string network = TakeMachineNetwork();
  std::string config;
  for (int i = 1; i < argc; i++) {
    if (strncmp(argv[i], "--config=", 9) == 0)
      config = argv[i] + 9;
    else {
      fprintf(stderr, "vdrview: unknown option %s (usage: vdrview [--config=DIR])\n", argv[i]);
      return 2;
    }
  }
  if (!getenv("VZ_VDR_BUILD")) {
    fprintf(stderr, "vdrview: VZ_VDR_BUILD names no build of the plugin for the installed VDR\n");
    return 2;
  }
  if (!network.empty()) {
    fprintf(stderr, "vdrview: %s\n", network.c_str());
    return 1;
  }
  if (!SandboxUnavailable().empty()) {
    fprintf(stderr, "vdrview: %s\n", SandboxUnavailable().c_str());
    return 1;
  }
  int status;
  {
    cRealVdr vdr;
    if (!config.empty()) {
      mkdir(config.c_str(), 0755);
      if (!WriteWholeFile(vdr.configDir + "/setup.conf", ReadFile(config + "/setup.conf"))) {
        fprintf(stderr, "vdrview: cannot write %s/setup.conf\n", vdr.configDir.c_str());
        return 1;
      }
    }
    vdr.simDir = vdr.Dir() + "/pixmem";
    std::string init = std::string(VZ_PIXMEMCTL) + " -d '" + vdr.simDir + "' init >/dev/null";
    if (system(init.c_str()) != 0) {
      fprintf(stderr, "vdrview: the driver simulator's state could not be made: %s\n", init.c_str());
      return 1;
    }
    // The view's pane shows the same simulated HD output that VDR's plugin drives.
    setenv("PIXMEMSIM_DIR", vdr.simDir.c_str(), 1);
    fprintf(stderr, "vdrview: VDR's directory for this run: %s (removed when the view ends)\n", vdr.Dir().c_str());
    if (!vdr.Start()) {
      fprintf(stderr, "vdrview: VDR did not start (see above)\n");
      return 1;
    }
    cVdrTerminalOsd osd(vdr);
    status = RunTerminal(osd);
    int vdrStatus = vdr.Stop();
    if (vdrStatus != 0)
      fprintf(stderr, "vdrview: VDR ended with status %d:\n%s", vdrStatus, vdr.Err().c_str());
    if (!config.empty() && !WriteWholeFile(config + "/setup.conf", ReadFile(vdr.configDir + "/setup.conf")))
      fprintf(stderr, "vdrview: cannot write %s/setup.conf: the settings of this run are lost\n", config.c_str());
  }
  return status;
}
