// SPDX-License-Identifier: GPL-2.0-or-later
// The same cases in every host: the stand-in vdrhost, driven by a script,
// and the real VDRs, Debian's 2.6 and stock 1.4.7 (the box's generation),
// driven over SVDRP; and 1.4.7 with the plugin built for a box's processor
// (armhf, mipsel), under emulation. Each case states what a user sees and
// what runs; every host must give exactly that.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/e2e/harness.h"
#include "tests/vdr/realvdr.h"

namespace {

enum eHost { hVdrhost, hVdr, hVdr14, hBoxArmhf, hBoxMipsel };

std::string HostName(const ::testing::TestParamInfo<eHost> &Info)
{
  static const char *const names[] = { "vdrhost", "vdr", "vdr14", "box_armhf", "box_mipsel" };
  return names[Info.param];
}

// The real VDR that runs as Host.
eVdrKind KindOf(eHost Host)
{
  return Host == hVdr14 ? vkVdr14 : Host == hBoxArmhf ? vkBoxArmhf : Host == hBoxMipsel ? vkBoxMipsel : vkDebian;
}

// Whether scripts/vdr-test built VDR 1.4.7 and the plugin for it.
bool HaveVdr14()
{
  return getenv("VZ_VDR14_BUILD") != nullptr;
}
#define VDR14_SKIP_MESSAGE "no VDR 1.4.7 build: VZ_VDR14_BUILD is not set (scripts/vdr-test builds it)"
#define BOX_SKIP_MESSAGE "no build for a box: VZ_BOX_BUILD is not set (scripts/box-test builds it)"

// The plugin's main-menu entry in a mode.
std::string EntryOf(int Mode)
{
  static const char *const entries[] = { "Vurazivaru", "KDE-Desktop", "Ruvozezododi" };
  return Mode >= 0 && Mode < 3 ? entries[Mode] : "Web Browser";
}

// A menu as both hosts show it: item texts and the current one.
struct cPage {
  std::vector<std::string> items;
  int current = -1;
  std::vector<std::string> keys = std::vector<std::string>(4); // colour keys' texts: Red, Green, Yellow, Blue
  std::string Current() const { return current >= 0 && current < int(items.size()) ? items[current] : ""; }
};

cPage PageOf(const cVdrOsd &Osd)
{
  cPage p;
  for (const auto &i : Osd.items)
    p.items.push_back(WithoutHotkey(i));
  p.current = Osd.current;
  p.keys.assign(Osd.keys, Osd.keys + 4);
  return p;
}

// vdrhost's "show" lines: the title, then "  TEXT" or "> TEXT".
cPage PageOf(const std::vector<std::string> &Show)
{
  cPage p;
  for (size_t i = 1; i < Show.size(); i++) {
    if (Show[i].compare(0, 1, "[") == 0) {
      // The colour keys' line: "[Red] TEXT  [Green] TEXT ...".
      static const char *const names[4] = { "[Red] ", "[Green] ", "[Yellow] ", "[Blue] " };
      for (int k = 0; k < 4; k++) {
        size_t b = Show[i].find(names[k]);
        if (b == std::string::npos)
          continue;
        b += strlen(names[k]);
        size_t e = Show[i].find("  [", b);
        p.keys[k] = Show[i].substr(b, e == std::string::npos ? std::string::npos : e - b);
      }
      continue;
    }
    if (Show[i].compare(0, 2, "> ") == 0)
      p.current = int(p.items.size());
    p.items.push_back(Show[i].substr(2));
  }
  return p;
}

// A case's keys on one line, for its trace.
std::string Joined(const std::vector<std::string> &Keys)
{
  std::string s;
  for (const auto &k : Keys)
    s += k + " ";
  return s;
}

bool SameOsd(const cVdrOsd &a, const cVdrOsd &b)
{
  return a.open == b.open && a.title == b.title && a.items == b.items && a.current == b.current;
}

// Presses a key in the real VDR and waits until the OSD shows its effect:
// it has changed, and stays the same over one more poll (VDR draws a menu
// item by item).
cVdrOsd Press(cRealVdr &Vdr, const std::string &Key)
{
  cVdrOsd before = Vdr.Osd();
  EXPECT_TRUE(Vdr.Key(Key)) << Key;
  cVdrOsd last = before;
  Vdr.WaitOsd(
    [&](const cVdrOsd &o) {
      bool settled = !SameOsd(o, before) && SameOsd(o, last);
      last = o;
      return settled;
    },
    3000);
  return last;
}

// Presses the hotkey of the item that begins with Text, once it is shown.
cVdrOsd Choose(cRealVdr &Vdr, const std::string &Text)
{
  cVdrOsd osd = Vdr.WaitOsd([&](const cVdrOsd &o) { return !HotkeyOf(o, Text).empty(); });
  return Press(Vdr, HotkeyOf(osd, Text));
}

// Opens the plugin's setup page from the main menu's Setup and its Plugins
// list in a real VDR that runs; the page.
cVdrOsd OpenSetupPage(cRealVdr &Vdr, bool German)
{
  EXPECT_TRUE(Vdr.Key("Menu"));
  Choose(Vdr, German ? "Einstellungen" : "Setup");
  Choose(Vdr, "Plugins");
  cVdrOsd osd = Choose(Vdr, "vurazivaru (");
  EXPECT_NE(osd.title.find("vurazivaru"), std::string::npos) << osd.title;
  return osd;
}

// The test's setup.conf lines for the plugin and the other parts of the box,
// and the language: each host spells German its own way.
struct cConf {
  std::string lines;
  bool german = false;
};

class cBothHosts : public cHostTest, public ::testing::WithParamInterface<eHost> {
protected:
  std::unique_ptr<cRealVdr> vdr;

  bool Real() const { return GetParam() != hVdrhost; }

  void SetUp() override
  {
    cHostTest::SetUp();
    if (GetParam() == hVdr14 && !HaveVdr14())
      GTEST_SKIP() << VDR14_SKIP_MESSAGE;
    if ((GetParam() == hBoxArmhf || GetParam() == hBoxMipsel) && !getenv("VZ_BOX_BUILD"))
      GTEST_SKIP() << BOX_SKIP_MESSAGE;
    if (Real() && !RealVdrUnavailable().empty())
      GTEST_SKIP() << RealVdrUnavailable();
  }

  // Writes setup.conf for the host.
  void Conf(const cConf &C)
  {
    // VDR 2.6 names the language, vdrhost and 1.4.7 number it.
    std::string lang = C.german ? (GetParam() == hVdr ? "OSDLanguage = de_DE\n" : "OSDLanguage = 1\n") : "";
    if (Real()) {
      vdr.reset(new cRealVdr(KindOf(GetParam())));
      vdr->simDir = simDir;
      WriteFile(vdr->configDir + "/setup.conf", lang + C.lines);
    }
    else
      SetupConf(lang + C.lines);
  }

  std::string SetupConfText() { return Real() ? ReadFile(vdr->configDir + "/setup.conf") : ReadSetupConf(); }

  cVdrOsd Press(const std::string &Key) { return ::Press(*vdr, Key); }
  cVdrOsd Choose(const std::string &Text) { return ::Choose(*vdr, Text); }

  // The items of the host's main menu.
  cPage MainMenu()
  {
    if (!Real())
      return PageOf(Run("Menu\nshow\n").Osd());
    if (!vdr->Start(sysconfig.empty() ? "" : ReadFile(sysconfig)))
      return cPage();
    EXPECT_TRUE(vdr->Key("Menu"));
    // VDR's own four items, the plugin's entry and Setup (in 2.6 and 1.4.7 alike).
    cPage p = PageOf(vdr->WaitOsd([](const cVdrOsd &o) { return o.items.size() > 5; }));
    vdr->Stop();
    return p;
  }

  // Opens the plugin's setup page from the main menu's Setup and its Plugins
  // list, presses Keys, and gives the page as it then stands. A key "!K" is
  // pressed without waiting for its effect, so that the next one follows at
  // once; "pause" presses no key while the host ends a letter typed on a
  // digit key by itself, a second and a half after it: vdrhost sleeps three
  // seconds (it looks at the clock once a second while it waits), a real
  // VDR is watched until its OSD changes (at most ten seconds).
  cPage SetupPage(const std::vector<std::string> &Keys)
  {
    if (!Real()) {
      std::string script = "setup\n";
      for (const auto &k : Keys)
        script += (k == "pause" ? "sleep 3000" : k[0] == '!' ? k.substr(1) : k) + "\n";
      return PageOf(Run(script + "show\n").Osd());
    }
    if (!vdr->Start())
      return cPage();
    std::string conf = ReadFile(vdr->configDir + "/setup.conf");
    bool german =
      conf.find("OSDLanguage = de_DE") != std::string::npos || conf.find("OSDLanguage = 1\n") != std::string::npos;
    cVdrOsd osd = OpenSetupPage(*vdr, german);
    for (const auto &k : Keys) {
      if (k == "pause") {
        // The page as it then stands says whether the letter was ended: on
        // a busy machine it may have been by the time the key's effect was
        // seen, and the OSD changes no more.
        cVdrOsd before = osd;
        osd = vdr->WaitOsd([&](const cVdrOsd &o) { return !SameOsd(o, before); });
      }
      else if (k[0] == '!')
        EXPECT_TRUE(vdr->Key(k.substr(1))) << k;
      else
        osd = Press(k);
    }
    return PageOf(osd);
  }

  // Runs one session: the main-menu entry, then End (Back, or another key
  // that ends it). Between says what to check while it runs. The stand-ins'
  // calls and the host's output; afterOpen says whether an OSD was open
  // after End.
  template <class F>
  cHostResult Session(F Between, const std::string &End = "Back")
  {
    if (!Real()) {
      cHostResult r = RunLive(
        "main\nshow\n",
        [&](pid_t, const std::string &Out) {
          WaitForSession(Out);
          Between();
        },
        End + "\nshow\n");
      std::vector<std::string> osd = r.Osd();
      afterOpen = osd.empty() || osd.back() != "-";
      return r;
    }
    cHostResult r;
    if (!StartSession())
      return r;
    Between();
    EXPECT_TRUE(vdr->Key(End));
    vdr->WaitFile(vdr->Dir() + "/stdout", "executing: " + std::string(VurazivaruMode() == 2 ? "killall" : "chvt"));
    // The session's empty menu is gone; whatever follows it has settled.
    cVdrOsd last;
    cVdrOsd after = vdr->WaitOsd([&](const cVdrOsd &o) {
      bool settled = !(o.open && o.items.empty() && o.title.empty()) && SameOsd(o, last);
      last = o;
      return settled;
    });
    afterOpen = after.open;
    EXPECT_EQ(vdr->Stop(), 0);
    r.status = 0;
    r.out = vdr->Out();
    r.err = vdr->Err();
    r.callsFile = vdr->CallsFile();
    r.calls = ReadCalls(r.callsFile);
    return r;
  }
  // vdrhost's session runs once its empty menu is shown in Out.
  static void WaitForSession(const std::string &Out)
  {
    for (int t = 0; t < 10000; t += 50) {
      if (ReadFile(Out).find("osd| ") != std::string::npos)
        return;
      PollPause();
    }
    ADD_FAILURE() << "vdrhost showed no session's menu (osd| ) within 10 s";
  }

  // Starts the real VDR and the session of the case's mode in it; false
  // where VDR does not start.
  bool StartSession()
  {
    if (!vdr->Start(sysconfig.empty() ? "" : ReadFile(sysconfig)))
      return false;
    // The plugin's entry, by its text: the hosts number their own items
    // around it each their own way.
    EXPECT_TRUE(vdr->Key("Menu"));
    cVdrOsd menu = vdr->WaitOsd([](const cVdrOsd &o) { return o.items.size() > 5; });
    std::string hotkey = HotkeyOf(menu, EntryOf(VurazivaruMode()));
    EXPECT_FALSE(hotkey.empty()) << "no " << EntryOf(VurazivaruMode()) << " in the main menu";
    EXPECT_TRUE(vdr->Key(hotkey));
    // The start command has run once "executing: " is out and the session's
    // empty menu is shown.
    vdr->WaitOsd([](const cVdrOsd &o) { return o.open && o.items.empty(); });
    return true;
  }

  // Starts the session of the case's mode, calls Between while it runs, and
  // kills the host with SIGKILL, as a crash, VDR's watchdog or the power
  // button ends it.
  template <class F>
  void Crash(F Between)
  {
    if (!Real()) {
      RunLive(
        "main\nshow\n",
        [&](pid_t Pid, const std::string &Out) {
          WaitForSession(Out);
          Between();
          EXPECT_TRUE(KillSandboxed(Pid)) << "the host's run did not end after SIGKILL";
        },
        "");
      return;
    }
    if (StartSession())
      Between();
    vdr->Kill();
  }

  // Starts the host again and ends it as soon as it runs; what it printed
  // and what ran.
  cHostResult Restart()
  {
    if (!Real())
      return Run("");
    cHostResult r;
    if (!vdr->Start())
      return r;
    r.status = vdr->Stop();
    r.out = vdr->Out();
    r.err = vdr->Err();
    r.callsFile = vdr->CallsFile();
    r.calls = ReadCalls(r.callsFile);
    return r;
  }

  // The HD fields of the format group: auto-format, c_w, c_h.
  std::vector<long> Format() { return { SimField("autoformat"), SimField("c_w"), SimField("c_h") }; }
  // The HD fields of the OSD group: the counter, the alpha, the two placement words.
  std::vector<long> OsdFields()
  {
    return { SimField("osd_counter"), SimField("osd_alpha"), SimField("placement"), SimField("placement2") };
  }
  // Waits until the OSD counter has reached Counter: the four passes, two
  // changes each, are done.
  void WaitForOsdCounter(long Counter)
  {
    for (int t = 0; t < 10000; t += 50) {
      if (SimField("osd_counter") >= Counter)
        return;
      PollPause();
    }
    ADD_FAILURE() << "the HD output's osd_counter did not reach " << Counter << " within 10 s";
  }

  int mode = 0; // the mode the case's setup.conf sets
  int VurazivaruMode() const { return mode; }
  bool IsXMode() const { return mode != 2; }
  bool afterOpen = false; // whether an OSD was open after a session's end
};

INSTANTIATE_TEST_SUITE_P(Hosts, cBothHosts, ::testing::Values(hVdrhost, hVdr, hVdr14, hBoxArmhf, hBoxMipsel), HostName);

// The main-menu entry by mode. Every entry reads the same in German; the
// translations are checked on the setup page's labels.
TEST_P(cBothHosts, MainMenuEntryByMode)
{
  struct {
    int mode;
    const char *entry;
  } cases[] = {
    { 0, "Vurazivaru" }, { 1, "KDE-Desktop" }, { 2, "Ruvozezododi" }, { 3, "Web Browser" }, { 7, "Web Browser" },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    Conf({ "vurazivaru.mode = " + std::to_string(c.mode) + "\n", false });
    cPage menu = MainMenu();
    ASSERT_GE(menu.items.size(), 2u);
    // The host's own items around it differ; the plugin's entry is there once.
    EXPECT_EQ(std::count(menu.items.begin(), menu.items.end(), c.entry), 1);
  }
}

// The setup page's items by mode and language; each mode's start page item
// shows the start page of its own setting.
TEST_P(cBothHosts, SetupPageLayoutByMode)
{
  struct {
    int mode;
    bool german;
    std::vector<std::string> items;
    const char *more = ""; // more lines of setup.conf
  } cases[] = {
    { 0, false, { "Mode:\tVurazivaru", "start URL:\thttp://web/", "transparency:\t12%", "scaling mode:\tCenter" } },
    { 1, false, { "Mode:\tKDE-Desktop", "transparency:\t12%", "scaling mode:\tCenter" } },
    { 1,
      true,
      { "Modus:\tKDE-Desktop", "Transparenz:\t12%", "Skalierung:\tVolle Bildschirmgr\u00f6\u00dfe" },
      "vurazivaru.center_full = 1\n" },
    { 2,
      false,
      { "Mode:\tSimple Browser", "start URL:\thttp://text/", "font size in menu:\t14", "font size:\t14",
        "picture scaling (%):\t75", "transparency:\t240", "margin horizontal:\t30", "margin vertical:\t30",
        "optimize for:\tLCD (RGB)" } },
    { 2,
      true,
      { "Modus:\tRuvozezododi", "Start URL:\thttp://text/", "Schriftgr\u00f6\u00dfe im Men\u00fc:\t14",
        "Schriftgr\u00f6\u00dfe:\t14", "Bildskalierung (%):\t75", "Transparenz:\t240", "Rand horizontal:\t30",
        "Rand vertikal:\t30", "Optimieren f\u00fcr:\tLCD (RGB)" } },
    { 0,
      true,
      { "Modus:\tVurazivaru", "Start URL:\thttp://web/", "Transparenz:\t12%", "Skalierung:\tBildschirmmitte" } },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.german ? " German" : ""));
    Conf({ "vurazivaru.mode = " + std::to_string(c.mode) +
             "\nvurazivaru.startURL = http://text/\nvurazivaru.FFstartURL = http://web/\n" + c.more,
           c.german });
    cPage page = SetupPage({});
    EXPECT_EQ(page.items, c.items);
    EXPECT_EQ(page.current, 0);
  }
}

// Keys on the page: the re-layout on Mode, the percentage item, the number
// items' steps and wrap.
TEST_P(cBothHosts, SetupPageKeys)
{
  struct {
    const char *conf;
    std::vector<std::string> keys;
    size_t count;
    int current;
    const char *shown;
  } cases[] = {
    // Right on Mode from 1 to 2: the nine items at once, the cursor stays.
    { "vurazivaru.mode = 1\n", { "Right" }, 9, 0, "Mode:\tSimple Browser" },
    // Left from 0 wraps to the last offered mode.
    { "vurazivaru.mode = 0\n", { "Left" }, 9, 0, "Mode:\tSimple Browser" },
    // The percentage: Right lowers the alpha by 5, the percentage rises.
    { "vurazivaru.mode = 1\n", { "Down", "Right" }, 3, 1, "transparency:\t14%" },
    // A single Left at 255 wraps to 25.
    { "vurazivaru.mode = 1\nvurazivaru.X11alpha = 255\n", { "Down", "Left" }, 3, 1, "transparency:\t91%" },
    // A number item steps by one and wraps at its bound on a single press.
    { "vurazivaru.mode = 2\n", { "Down", "Down", "Right" }, 9, 2, "font size in menu:\t15" },
    { "vurazivaru.mode = 2\nvurazivaru.menuFontSize = 20\n",
      { "Down", "Down", "Right" },
      9,
      2,
      "font size in menu:\t8" },
    { "vurazivaru.mode = 2\nvurazivaru.menuFontSize = 8\n",
      { "Down", "Down", "Left" },
      9,
      2,
      "font size in menu:\t20" },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.conf) + Joined(c.keys));
    Conf({ c.conf, false });
    cPage page = SetupPage(c.keys);
    EXPECT_EQ(page.items.size(), c.count);
    EXPECT_EQ(page.current, c.current);
    EXPECT_EQ(page.Current(), c.shown);
  }
}

// Ok stores every setting in the setup.conf that the host writes.
TEST_P(cBothHosts, OkStoresEveryKey)
{
  Conf({ "kalvero.HDresolution = 2\nvurazivaru.mode = 1\nvurazivaru.fontSize = 9\n", false });
  cPage page = SetupPage({ "Right", "Ok" });
  std::string text = Real() ? vdr->WaitFile(vdr->configDir + "/setup.conf", "vurazivaru.X11alpha") : SetupConfText();
  if (Real())
    vdr->Stop();
  const char *expected[] = {
    "vurazivaru.mode = 2",
    "vurazivaru.startURL = http://localhost/",
    "vurazivaru.FFstartURL = http://localhost/",
    "vurazivaru.fontSize = 9",
    "vurazivaru.scalepics = 75",
    "vurazivaru.menuFontSize = 14",
    "vurazivaru.transparency = 240",
    "vurazivaru.margin_x = 30",
    "vurazivaru.margin_y = 30",
    "vurazivaru.optimize = 1",
    "vurazivaru.X11alpha = 225",
    "vurazivaru.center_full = 0",
  };
  std::vector<std::string> lines = SplitLines(text);
  for (const char *e : expected)
    EXPECT_EQ(std::count(lines.begin(), lines.end(), e), 1) << e << " in\n" << text;
  // The host's other settings stay.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "kalvero.HDresolution = 2"), 1) << text;
}

// Back leaves the page without storing: a page opened again shows the old
// values and layout, and setup.conf does not get the edit.
TEST_P(cBothHosts, BackDiscardsThePagesEdits)
{
  Conf({ "vurazivaru.mode = 1\n", false });
  cPage edited = SetupPage({ "Right" });
  EXPECT_EQ(edited.items.size(), 9u);
  EXPECT_EQ(edited.Current(), "Mode:\tSimple Browser");
  cPage again;
  if (Real()) {
    Press("Back");
    again = PageOf(Choose("vurazivaru ("));
    vdr->Stop();
  }
  else
    again = PageOf(Run("setup\nRight\nBack\nsetup\nshow\n").Osd());
  EXPECT_EQ(again.items.size(), 3u);
  EXPECT_EQ(again.Current(), "Mode:\tKDE-Desktop");
  std::vector<std::string> lines = SplitLines(SetupConfText());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "vurazivaru.mode = 1"), 1) << SetupConfText();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "vurazivaru.mode = 2"), 0) << SetupConfText();
}

// A session in an X mode with the driver simulated: the start and stop
// commands, the HD fields after the four passes, the auto-format restored.
TEST_P(cBothHosts, XSessionDrivesTheHdOutput)
{
  UseSimulator();
  mode = 0;
  Conf({ "kalvero.HDresolution = 1\nvurazivaru.mode = 0\nvurazivaru.X11alpha = 200\nvurazivaru.center_full = 1\n",
         false });
  long counter = SimField("osd_counter");
  // Four passes of two changes each, the alpha, full screen.
  const std::vector<long> osd = { counter + 8, 200, 0, 0 };
  std::vector<long> osdDuring, formatDuring;
  bool between = false;
  cHostResult r = Session([&] {
    between = true;
    WaitForOsdCounter(counter + 8);
    osdDuring = OsdFields();
    formatDuring = Format();
  });
  EXPECT_TRUE(between);
  EXPECT_EQ(osdDuring, osd);
  EXPECT_EQ(formatDuring, (std::vector<long>{ 0, 1920, 1080 }));
  std::vector<std::string> exec = r.Lines("executing: ");
  ASSERT_EQ(exec.size(), 2u) << r.out;
  EXPECT_EQ(exec[0], "executing: deskrun 720 firefox 'http://localhost/'");
  EXPECT_EQ(exec[1], "executing: chvt 7");
  EXPECT_EQ(OsdFields(), osd);
  EXPECT_EQ(Format(), (std::vector<long>{ 1, 720, 576 }));
  std::vector<tCall> calls = r.CallsWith("chvt");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (tCall{ "deskrun", "720", "firefox", "http://localhost/" }));
  EXPECT_EQ(calls[1], (tCall{ "chvt", "7" }));
}

// Mode 2 with the proxy enabled and a start page holding a quote.
TEST_P(cBothHosts, TextModeBrowserWithProxyAndQuotedStartPage)
{
  Sysconfig("USE_PROXY=\"yes\"\nPROXY_IP=\"10.0.0.1\"\nPROXY_PORT=\"3128\"\n");
  mode = 2;
  Conf({ "vurazivaru.mode = 2\nvurazivaru.startURL = http://x/it's here\n", false });
  cHostResult r = Session([] {});
  std::vector<tCall> calls = r.CallsWith("links2");
  auto links = std::find_if(calls.begin(), calls.end(), [](const tCall &c) { return c[0] == "links2"; });
  ASSERT_NE(links, calls.end()) << r.out;
  EXPECT_EQ(links->back(), "http://x/it's here");
  std::vector<std::string> args(links->begin(), links->end());
  EXPECT_NE(std::find(args.begin(), args.end(), "-http-proxy"), args.end());
  EXPECT_NE(std::find(args.begin(), args.end(), "10.0.0.1:3128"), args.end());
  std::vector<std::string> exec = r.Lines("executing: ");
  ASSERT_EQ(exec.size(), 2u) << r.out;
  EXPECT_NE(exec[0].find(" 'http://x/it'\\''s here' &"), std::string::npos) << exec[0];
  EXPECT_EQ(exec[1], "executing: killall links2; vidmuxd -X 0");
}

// Without the system configuration file and without the driver the session
// still runs, with the error lines.
TEST_P(cBothHosts, NoSysconfigAndNoDriver)
{
  mode = 1;
  Conf({ "vurazivaru.mode = 1\n", false });
  cHostResult r = Session([] {});
  EXPECT_EQ(r.Lines("Could not read file: /etc/default/sysconfig, errno=2").size(), 1u) << r.out;
  EXPECT_NE(r.err.find("Error: pixmem driver not loaded!"), std::string::npos) << r.err;
  std::vector<tCall> calls = r.CallsWith("chvt");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0][0], "deskrun");
  EXPECT_EQ(calls[0][1], "1080");
  std::vector<std::string> err = r.Lines("ERROR");
  EXPECT_EQ(err.size(), 1u) << r.out;
}

// Digits on the page's items, as the hosts' items take them.
TEST_P(cBothHosts, DigitsOnTheItems)
{
  struct {
    const char *conf;
    std::vector<std::string> keys;
    size_t index; // the item to look at
    const char *shown;
  } cases[] = {
    // On Mode a digit chooses the mode of that number, and the page follows.
    { "vurazivaru.mode = 1\n", { "2" }, 0, "Mode:\tSimple Browser" },
    { "vurazivaru.mode = 1\n", { "2", "1" }, 0, "Mode:\tKDE-Desktop" },
    // A number typed below the range is raised to the range's bottom by the
    // next key.
    { "vurazivaru.mode = 2\n", { "Down", "Down", "1" }, 2, "font size in menu:\t1" },
    { "vurazivaru.mode = 2\n", { "Down", "Down", "1", "Down" }, 2, "font size in menu:\t8" },
    // A digit that would take it past the top is refused.
    { "vurazivaru.mode = 2\n", { "Down", "Down", "2", "5" }, 2, "font size in menu:\t2" },
    { "vurazivaru.mode = 2\n", { "Down", "Down", "2", "5", "Down" }, 2, "font size in menu:\t8" },
    // 0 then Left on the picture scaling wraps from below the range to its top.
    { "vurazivaru.mode = 2\n", { "Down", "Down", "Down", "Down", "0", "Left" }, 4, "picture scaling (%):\t100" },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.conf) + Joined(c.keys));
    Conf({ c.conf, false });
    cPage page = SetupPage(c.keys);
    if (Real())
      vdr->Stop();
    ASSERT_GT(page.items.size(), c.index);
    EXPECT_EQ(page.items[c.index], c.shown);
  }
}

// Stored values out of the items' ranges: the items show them in range, and
// Ok stores each one the user did not change as it was stored, at the first
// layout or a later one; the one the user changed as the page shows it.
TEST_P(cBothHosts, StoredValuesOutOfRange)
{
  struct {
    const char *conf;
    std::vector<std::string> keys;  // before Ok
    std::vector<std::string> shown; // items, before the keys
    std::vector<std::string> stored;
  } cases[] = {
    // Mode 3 shows as mode 2, the last one the list offers, with its items.
    { "vurazivaru.mode = 3\nvurazivaru.fontSize = 30\nvurazivaru.optimize = 7\n",
      {},
      { "Mode:\tSimple Browser", "start URL:\thttp://localhost/", "font size in menu:\t14", "font size:\t20",
        "picture scaling (%):\t75", "transparency:\t240", "margin horizontal:\t30", "margin vertical:\t30",
        "optimize for:\tLCD (BGR)" },
      { "vurazivaru.mode = 3", "vurazivaru.fontSize = 30", "vurazivaru.optimize = 7" } },
    // The font size's item is made at the new layout of mode 2.
    { "vurazivaru.mode = 1\nvurazivaru.fontSize = 30\nvurazivaru.X11alpha = 300\n",
      { "Right" },
      { "Mode:\tKDE-Desktop", "transparency:\t0%", "scaling mode:\tCenter" },
      { "vurazivaru.mode = 2", "vurazivaru.fontSize = 30", "vurazivaru.X11alpha = 300" } },
    // Left on the font size shown as 20.
    { "vurazivaru.mode = 2\nvurazivaru.fontSize = 30\nvurazivaru.scalepics = 0\n",
      { "Down", "Down", "Down", "Left" },
      { "Mode:\tSimple Browser", "start URL:\thttp://localhost/", "font size in menu:\t14", "font size:\t20",
        "picture scaling (%):\t1", "transparency:\t240", "margin horizontal:\t30", "margin vertical:\t30",
        "optimize for:\tLCD (RGB)" },
      { "vurazivaru.mode = 2", "vurazivaru.fontSize = 19", "vurazivaru.scalepics = 0" } },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.conf);
    Conf({ c.conf, false });
    cPage page = SetupPage({});
    EXPECT_EQ(page.items, c.shown);
    std::vector<std::string> keys = c.keys;
    keys.push_back("Ok");
    std::string text;
    if (Real()) {
      for (const auto &k : keys)
        Press(k);
      text = vdr->WaitFile(vdr->configDir + "/setup.conf", "vurazivaru.center_full");
      vdr->Stop();
    }
    else {
      Conf({ c.conf, false });
      SetupPage(keys);
      text = SetupConfText();
    }
    std::vector<std::string> lines = SplitLines(text);
    for (const auto &l : c.stored)
      EXPECT_EQ(std::count(lines.begin(), lines.end(), l), 1) << l << " in\n" << text;
  }
}

// Menu while a session runs ends it as Back does: the stop command runs.
// Then no menu is open: the session's object was a menu, and Menu closes a
// menu without opening the main menu.
TEST_P(cBothHosts, MenuEndsASession)
{
  mode = 1;
  Conf({ "vurazivaru.mode = 1\n", false });
  cHostResult r = Session([] {}, "Menu");
  std::vector<std::string> exec = r.Lines("executing: ");
  ASSERT_EQ(exec.size(), 2u) << r.out;
  EXPECT_EQ(exec[0], "executing: deskrun 1080 kde");
  EXPECT_EQ(exec[1], "executing: chvt 7");
  EXPECT_FALSE(afterOpen);
}

// The start page's text item: editing begins with Right and shows the colour
// keys; Yellow deletes, Green switches to inserting, Red to capitals, digits
// type letters as on a phone, and a pause ends the letter; Ok keeps the text
// and Back drops it.
TEST_P(cBothHosts, EditingTheStartPage)
{
  const std::vector<std::string> editing = { "ABC/abc", "Insert", "Delete", "" };
  const std::vector<std::string> inserting = { "ABC/abc", "Overwrite", "Delete", "" };
  const std::vector<std::string> none(4);
  struct {
    std::vector<std::string> keys; // after moving onto the item
    const char *shown;
    std::vector<std::string> colourKeys;
  } cases[] = {
    { { "Right" }, "start URL:\t[a]bc", editing },
    { { "Right", "Yellow" }, "start URL:\t[b]c", editing },
    { { "Right", "Green" }, "start URL:\t[]abc", inserting },
    { { "Right", "Green", "Up" }, "start URL:\t[b]abc", inserting },
    { { "Right", "Red" }, "start URL:\t[A]bc", editing },
    { { "Right", "Right" }, "start URL:\ta[b]c", editing },
    { { "Right", "Right", "Up" }, "start URL:\ta[c]c", editing },
    { { "Right", "!2", "2" }, "start URL:\t[b]bc", editing },
    { { "Right", "!2", "2", "pause" }, "start URL:\tb[b]c", editing },
    { { "Right", "Yellow", "Ok" }, "start URL:\tbc", none },
    { { "Right", "Yellow", "Back" }, "start URL:\tabc", none },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(Joined(c.keys));
    Conf({ "vurazivaru.mode = 2\nvurazivaru.startURL = abc\n", false });
    std::vector<std::string> all = { "Down" };
    all.insert(all.end(), c.keys.begin(), c.keys.end());
    cPage page = SetupPage(all);
    if (Real())
      vdr->Stop();
    EXPECT_EQ(page.Current(), c.shown);
    // VDR 1.4.7 (native or on a box's processor) draws the item's colour
    // keys on its skin and tells no status monitor of them: its lister sees
    // none.
    EXPECT_EQ(page.keys, GetParam() != hVdrhost && GetParam() != hVdr ? none : c.colourKeys);
  }
}

// The start page's editor opened and closed with Ok, the text unchanged: Ok
// on the page stores it exactly as found, whatever the host's item made of
// it while editing (VDR 2.6 converts it to UTF-8 and back, and its buffer
// holds one character less).
TEST_P(cBothHosts, AnUnchangedStartPageIsStoredAsFound)
{
  struct {
    int mode;
    const char *key;
    std::string text;
  } cases[] = {
    { 2, "startURL", "http://" + std::string(244, 'a') + ".de/" },
    { 2, "startURL", "http://m\xfcnchen.de/\xe4" },
    { 0, "FFstartURL", "http://m\xfcnchen.de/\xe4" },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.key) + " of " + std::to_string(c.text.size()) + " bytes");
    Conf({ "vurazivaru.mode = " + std::to_string(c.mode) + "\nvurazivaru." + c.key + " = " + c.text + "\n", false });
    std::vector<std::string> keys = { "Down", "Right", "Ok", "Ok" };
    std::string text;
    if (Real()) {
      SetupPage(keys);
      text = vdr->WaitFile(vdr->configDir + "/setup.conf", "vurazivaru.center_full");
      vdr->Stop();
    }
    else {
      SetupPage(keys);
      text = SetupConfText();
    }
    std::vector<std::string> lines = SplitLines(text);
    std::string line = "vurazivaru." + std::string(c.key) + " = " + c.text;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << text;
  }
}

// The host killed in the middle of a session: the next start runs the
// session's stop command and gives the HD output back the auto-format and
// size it had; a third, clean start runs nothing.
TEST_P(cBothHosts, ASessionSurvivesItsHost)
{
  struct {
    int mode;
    const char *stop; // the session's stop command
    tCall stopCall;   // its first stand-in call
  } cases[] = {
    { 1, "chvt 7", { "chvt", "7" } },
    { 2, "killall links2; vidmuxd -X 0", { "killall", "links2" } },
  };
  const std::vector<long> autoFormat = { 1, 720, 576 }, session = { 0, 1920, 1080 };
  for (const auto &c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    UseSimulator();
    mode = c.mode;
    Conf({ "kalvero.HDresolution = 0\nvurazivaru.mode = " + std::to_string(c.mode) + "\n", false });
    long counter = SimField("osd_counter");
    std::vector<long> during;
    Crash([&] {
      if (IsXMode())
        WaitForOsdCounter(counter + 8);
      during = Format();
    });
    EXPECT_EQ(during, IsXMode() ? session : autoFormat);
    EXPECT_EQ(Format(), IsXMode() ? session : autoFormat);

    cHostResult again = Restart();
    EXPECT_EQ(again.Lines("executing: "), std::vector<std::string>{ "executing: " + std::string(c.stop) }) << again.out;
    EXPECT_EQ(Format(), autoFormat);
    std::vector<tCall> calls = again.CallsWith(c.stopCall[0]);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), c.stopCall), 1);

    long formatCounter = SimField("format_counter");
    cHostResult third = Restart();
    EXPECT_EQ(third.Lines("executing: "), std::vector<std::string>{}) << third.out;
    EXPECT_EQ(Format(), autoFormat);
    EXPECT_EQ(SimField("format_counter"), formatCounter);
  }
}

// The note that a host killed in an X session left, edited to what a later
// step of the session, or another program, would have left: what the next
// start does with it.
TEST_P(cBothHosts, TheNoteOfAKilledSession)
{
  const std::vector<long> autoFormat = { 1, 720, 576 }, session = { 0, 1920, 1080 };
  struct {
    const char *name;
    const char *from, *to;             // an edit of the note's text; from "" for none
    bool givenBack;                    // the HD output given back before the start, as a clean end does
    bool driver;                       // whether the start has the HD output's driver
    std::vector<std::string> executed; // the commands that the start runs
    const char *line;                  // the plugin's line about the note at the start, "" for none
    std::vector<long> format;          // the format group after the start
  } cases[] = {
    { "killed after its stop command and the HD output's restore",
      "stage 0",
      "stage 1",
      true,
      true,
      {},
      "",
      autoFormat },
    { "a width beyond an int", "width 720", "width 99999999999", false, true, {}, ", not a note", session },
    { "no driver at the start",
      "",
      "",
      false,
      false,
      { "executing: chvt 7" },
      "HD output not reached, the session note stays for the next start: ",
      session },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    UseSimulator();
    mode = 1;
    Conf({ "kalvero.HDresolution = 0\nvurazivaru.mode = 1\n", false });
    std::string note = (Real() ? vdr->configDir : configDir) + "/plugins/vurazivaru/running-session";
    long counter = SimField("osd_counter");
    Crash([&] { WaitForOsdCounter(counter + 8); });
    std::string text = ReadFile(note);
    ASSERT_NE(text, "") << "no note after the crash";
    if (*c.from) {
      ASSERT_NE(text.find(c.from), std::string::npos) << text;
      WriteFile(note, text.replace(text.find(c.from), strlen(c.from), c.to));
    }
    if (c.givenBack) {
      SimCtl("set autoformat 1");
      SimCtl("set c_w 720");
      SimCtl("set c_h 576");
    }
    // Without the driver: no simulator for the start.
    std::string sim = simDir;
    if (!c.driver) {
      simDir.clear();
      if (Real())
        vdr->simDir.clear();
    }
    cHostResult again = Restart();
    simDir = sim;
    if (Real())
      vdr->simDir = sim;
    EXPECT_EQ(again.Lines("executing: "), c.executed) << again.out;
    std::vector<std::string> lines;
    for (const auto &l : SplitLines(again.out)) {
      if (l.find("session note") != std::string::npos || l.find("HD output") != std::string::npos)
        lines.push_back(l);
    }
    if (*c.line)
      EXPECT_EQ(lines, std::vector<std::string>{ std::string(c.line).substr(0, 2) == ", "
                                                   ? "Could not read the session note: " + note + c.line
                                                   : c.line + note })
        << again.out;
    else
      EXPECT_EQ(lines, std::vector<std::string>{}) << again.out;
    EXPECT_EQ(Format(), c.format);
    EXPECT_EQ(access(note.c_str(), F_OK) == 0, !c.driver);
    if (c.driver)
      continue;
    // With the driver at a later start, the HD output is given back, and
    // the stop command, which has run, does not run again.
    cHostResult later = Restart();
    EXPECT_EQ(later.Lines("executing: "), std::vector<std::string>{}) << later.out;
    EXPECT_EQ(Format(), autoFormat);
    EXPECT_NE(access(note.c_str(), F_OK), 0);
  }
}

// A second host started with the same configuration directory while the
// first one's session runs leaves that session, its note and the HD output
// alone, with one line; the session then ends as ever.
TEST_P(cBothHosts, ASecondHostLeavesALiveSessionAlone)
{
  UseSimulator();
  mode = 1;
  Conf({ "kalvero.HDresolution = 0\nvurazivaru.mode = 1\n", false });
  std::string note = (Real() ? vdr->configDir : configDir) + "/plugins/vurazivaru/running-session";
  std::string during, after;
  cHostResult second;
  long counter = SimField("osd_counter");
  cHostResult first = Session([&] {
    WaitForOsdCounter(counter + 8);
    during = ReadFile(note);
    if (!Real())
      second = Run("");
    else {
      cRealVdr other(KindOf(GetParam()));
      other.configDir = vdr->configDir;
      other.simDir = simDir;
      if (other.Start()) {
        second.status = other.Stop();
        second.out = other.Out();
        second.calls = ReadCalls(other.CallsFile());
      }
    }
    after = ReadFile(note);
  });
  EXPECT_NE(during, "");
  EXPECT_EQ(after, during);
  EXPECT_EQ(second.Lines(), std::vector<std::string>{ "Session note of a running session left alone: " + note })
    << second.out;
  EXPECT_EQ(second.calls, std::vector<tCall>{});
  EXPECT_EQ(first.Lines("executing: "),
            (std::vector<std::string>{ "executing: deskrun 1080 kde", "executing: chvt 7" }));
  EXPECT_EQ(Format(), (std::vector<long>{ 1, 720, 576 }));
  EXPECT_NE(ReadFile(note).find("\nstage 2\n"), std::string::npos) << "the note says that the session ended";
}
} // namespace

// The real hosts' system log: the plugin is loaded and started, and the host
// reports no error and no missing translation, in English and in German,
// with the main menu and the setup page shown.
class cRealHosts : public cHostTest, public ::testing::WithParamInterface<eVdrKind> {
protected:
  void SetUp() override
  {
    cHostTest::SetUp();
    if (GetParam() == vkVdr14 && !HaveVdr14())
      GTEST_SKIP() << VDR14_SKIP_MESSAGE;
    if (!RealVdrUnavailable().empty())
      GTEST_SKIP() << RealVdrUnavailable();
  }
};

std::string KindName(const ::testing::TestParamInfo<eVdrKind> &Info)
{
  return Info.param == vkDebian ? "vdr" : "vdr14";
}

INSTANTIATE_TEST_SUITE_P(Hosts, cRealHosts, ::testing::Values(vkDebian, vkVdr14), KindName);

TEST_P(cRealHosts, LogsThePluginsStartAndNoError)
{
  for (bool german : { false, true }) {
    SCOPED_TRACE(german ? "German" : "English");
    cRealVdr vdr(GetParam());
    std::string lang = german ? (GetParam() == vkDebian ? "OSDLanguage = de_DE\n" : "OSDLanguage = 1\n") : "";
    WriteFile(vdr.configDir + "/setup.conf", lang + "vurazivaru.mode = 2\n");
    ASSERT_TRUE(vdr.Start());
    // The page of mode 2 has all the items; the plugin translates their texts.
    EXPECT_EQ(OpenSetupPage(vdr, german).items.size(), 9u);
    EXPECT_EQ(vdr.Stop(), 0);
    std::string log = vdr.Log();
    std::vector<std::string> lines = SplitLines(log);
    auto has = [&](const std::string &Text) {
      return std::any_of(lines.begin(), lines.end(),
                         [&](const std::string &l) { return l.find(Text) != std::string::npos; });
    };
    EXPECT_TRUE(has("loading plugin: " + vdr.Dir() + "/plugins/libvdr-vurazivaru.so.")) << log;
    EXPECT_TRUE(has("starting plugin: vurazivaru")) << log;
    std::string complaints;
    for (const auto &l : lines) {
      if (l.find("ERROR") != std::string::npos || l.find("no translation found") != std::string::npos)
        complaints += l + "\n";
    }
    EXPECT_EQ(complaints, "");
  }
}
