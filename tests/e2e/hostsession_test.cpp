// SPDX-License-Identifier: GPL-2.0-or-later
// Sessions end to end: vdrhost loads the real plugin library, the commands
// run through /bin/sh into recording stand-ins of the box's programs.
#include "tests/e2e/harness.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The options as they stand in the "executing: " line. The blanks at both ends count, since the
// whole line is compared: the expected text puts "links2 " before them and " -html-user-font-size"
// after them, so two blanks stand in each place.
const char *const TextModeOptions =
  " --dfb:bg-color=00000000 -driver directfb --dfb:system=fbdev "
  "--dfb:disable-module=keyboard --dfb:disable-module=x11 --dfb:disable-module=i810 "
  "--dfb:disable-module=i830 --dfb:disable-module=ps2mouse --dfb:disable-module=keyboard -g -enable-javascript 1 ";

// The same call once the shell has split it: the program's name without its path, then 28 words,
// 29 in all. The first 14 hold no value from setup.conf, and TextModeSettingsReachTheBrowser
// copies them by that number, so a word added or removed before "-html-user-font-size" must change
// the number too. The proxy tests count on the 29 as well.
const tCall TextModeArgs = {
  "links2",
  "--dfb:bg-color=00000000",
  "-driver",
  "directfb",
  "--dfb:system=fbdev",
  "--dfb:disable-module=keyboard",
  "--dfb:disable-module=x11",
  "--dfb:disable-module=i810",
  "--dfb:disable-module=i830",
  "--dfb:disable-module=ps2mouse",
  "--dfb:disable-module=keyboard",
  "-g",
  "-enable-javascript",
  "1",
  "-html-user-font-size",
  "14",
  "-html-image-scale",
  "75",
  "-menu-font-size",
  "14",
  "-transparency",
  "240",
  "-margin_x",
  "30",
  "-margin_y",
  "30",
  "-display-optimize",
  "1",
  "http://localhost/",
};

// One mode and what a session in it runs. Lines and calls need not match one to one: mode 2 gives
// two "executing: " lines but four calls, because each of its lines holds two commands.
struct tModeCase {
  int mode;
  std::vector<std::string> executing; // the "executing: " lines, start and stop
  std::vector<tCall> calls;           // what the stand-ins were called with
};

// gtest prints a case by its mode.
[[maybe_unused]] void PrintTo(const tModeCase &Case, std::ostream *Out)
{
  *Out << "mode " << Case.mode;
}

class SessionModes : public cHostTest, public ::testing::WithParamInterface<tModeCase> {};

// The script opens a session, shows it, ends it with Back and shows what is left, so the result
// holds the start command as well as the stop command.
TEST_P(SessionModes, StartAndStopCommandsRunThroughTheShell)
{
  const tModeCase &c = GetParam();
  // Setting 1 gives the word 720 in the deskrun lines. Without the setting the output would hold
  // an "ERROR" line and the last check would fail.
  SetupConf("kalvero.HDresolution = 1\nvurazivaru.mode = " + std::to_string(c.mode) + "\n");
  cHostResult r = Run("main\nshow\nBack\nshow\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.Lines("executing: "), c.executing);
  std::vector<tCall> calls = r.CallsWith(c.calls.empty() ? "" : c.calls.front()[0]);
  if (c.mode == 2) {
    // links2 runs in the background; its call may come after the stop command's.
    std::sort(calls.begin(), calls.end());
    // The case is const, so a copy is sorted. Comparing two sorted lists ignores the order but
    // still notices a missing, extra or repeated call.
    std::vector<tCall> expected = c.calls;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(calls, expected);
  }
  else
    EXPECT_EQ(calls, c.calls);
  // The session's empty menu shows as one empty line, and "-" means that nothing is open, so Back
  // has closed the session.
  EXPECT_THAT(r.Osd(), ElementsAre("", "-"));
  EXPECT_THAT(r.out, Not(HasSubstr("ERROR")));
}

// The quotes around the address are in the "executing: " line but not in the call, since the shell
// removes them. The "&" of mode 2 puts links2 in the background, which is why its calls are
// compared without their order. Mode 5 starts nothing, yet its session still runs the stop command
// "chvt 7".
INSTANTIATE_TEST_SUITE_P(
  Modes, SessionModes,
  ::testing::Values(
    tModeCase{ 0,
               { "executing: deskrun 720 firefox 'http://localhost/'", "executing: chvt 7" },
               { { "deskrun", "720", "firefox", "http://localhost/" }, { "chvt", "7" } } },
    tModeCase{
      1, { "executing: deskrun 720 kde", "executing: chvt 7" }, { { "deskrun", "720", "kde" }, { "chvt", "7" } } },
    tModeCase{ 2,
               { std::string("executing: vidmuxd -X 1 ;/usr/sbin/links2 ") + TextModeOptions +
                   " -html-user-font-size 14 -html-image-scale 75 -menu-font-size 14 -transparency 240"
                   " -margin_x 30 -margin_y 30 -display-optimize 1 'http://localhost/' &",
                 "executing: killall links2; vidmuxd -X 0" },
               { { "vidmuxd", "-X", "1" }, TextModeArgs, { "killall", "links2" }, { "vidmuxd", "-X", "0" } } },
    tModeCase{
      3, { "executing: deskrun 720 snes", "executing: chvt 7" }, { { "deskrun", "720", "snes" }, { "chvt", "7" } } },
    tModeCase{ 5, { "executing: chvt 7" }, { { "chvt", "7" } } }),
  [](const auto &info) { return "Mode" + std::to_string(info.param.mode); });

TEST_F(cHostTest, TextModeSettingsReachTheBrowser)
{
  // Each value differs from the one in TextModeArgs, so a setting that is not passed on shows. The
  // -3 goes through unchanged, and the blank in the address must not split it into two words.
  SetupConf("vurazivaru.mode = 2\nvurazivaru.fontSize = 9\nvurazivaru.scalepics = -3\n"
            "vurazivaru.menuFontSize = 20\nvurazivaru.transparency = 50\nvurazivaru.margin_x = 1\n"
            "vurazivaru.margin_y = 200\nvurazivaru.optimize = 2\nvurazivaru.startURL = http://box/a b\n");
  cHostResult r = Run("main\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Keeps the words up to the "1" after -enable-javascript; the loop then adds each option with
  // its new value and the address last.
  tCall expected(TextModeArgs.begin(), TextModeArgs.begin() + 14);
  for (const char *a :
       { "-html-user-font-size", "9", "-html-image-scale", "-3", "-menu-font-size", "20", "-transparency", "50",
         "-margin_x", "1", "-margin_y", "200", "-display-optimize", "2", "http://box/a b" })
    expected.push_back(a);
  std::vector<tCall> calls = r.CallsWith("links2");
  EXPECT_THAT(calls, ::testing::Contains(expected));
}

// Had None, a repeated Back or Ok ended the session, the first show would print "-" instead of the
// empty line. Only the plain Back near the end may do that, so one start and one stop command are
// expected.
TEST_F(cHostTest, NoKeyAndRepeatedBackKeepTheSessionOpen)
{
  SetupConf("vurazivaru.mode = 1\n");
  cHostResult r = Run("main\nNone\nBack repeat\nOk\nshow\nBack\nshow\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.Osd(), ElementsAre("", "-"));
  EXPECT_THAT(r.Lines("executing: "), ElementsAre("executing: deskrun 1080 kde", "executing: chvt 7"));
}

// One value of kalvero.HDresolution, the word that deskrun must get for it, and whether the host's
// output must begin with "ERROR".
struct tResolutionCase {
  const char *name;
  const char *setting; // "" for none
  const char *word;
  bool error;
};

[[maybe_unused]] void PrintTo(const tResolutionCase &Case, std::ostream *Out)
{
  *Out << Case.name;
}

class Resolutions : public cHostTest, public ::testing::WithParamInterface<tResolutionCase> {};

TEST_P(Resolutions, WordAndErrorLine)
{
  const tResolutionCase &c = GetParam();
  std::string conf = "vurazivaru.mode = 3\n";
  // An empty setting leaves the line out of setup.conf altogether; it does not write the name with
  // an empty value.
  if (*c.setting)
    conf += std::string("kalvero.HDresolution = ") + c.setting + "\n";
  SetupConf(conf);
  cHostResult r = Run("main\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = SplitLines(r.out);
  ASSERT_FALSE(lines.empty());
  // The error has to be the first line of the output, so it comes before the start command's line,
  // and the session goes on after it.
  if (c.error)
    EXPECT_EQ(lines[0], "ERROR");
  else
    EXPECT_THAT(r.out, Not(HasSubstr("ERROR")));
  EXPECT_THAT(r.Lines("executing: deskrun"), ElementsAre(std::string("executing: deskrun ") + c.word + " snes"));
}

// The settings 0 to 3 stand for 1080, 720, 576 and 480. Text that is no number gives the same as
// 0, without an error. A number outside that range, here 4 or -1, and a missing setting give
// "ERROR" and fall back to 1080.
INSTANTIATE_TEST_SUITE_P(
  HDresolution, Resolutions,
  ::testing::Values(tResolutionCase{ "Setting0", "0", "1080", false }, tResolutionCase{ "Setting1", "1", "720", false },
                    tResolutionCase{ "Setting2", "2", "576", false }, tResolutionCase{ "Setting3", "3", "480", false },
                    tResolutionCase{ "NotANumber", "x", "1080", false },
                    tResolutionCase{ "Setting4", "4", "1080", true }, tResolutionCase{ "Negative", "-1", "1080", true },
                    tResolutionCase{ "Missing", "", "1080", true }),
  [](const auto &info) { return std::string(info.param.name); });

// The text-mode command line has no resolution word, so the error must leave the browser's
// arguments exactly as they are in TextModeArgs.
TEST_F(cHostTest, MissingResolutionStillStartsTheTextModeBrowser)
{
  SetupConf("vurazivaru.mode = 2\n");
  cHostResult r = Run("main\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = SplitLines(r.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "ERROR");
  EXPECT_THAT(r.Lines("executing: vidmuxd -X 1 ;"), ElementsAre(HasSubstr(";/usr/sbin/links2 ")));
  EXPECT_THAT(r.CallsWith("links2"), ::testing::Contains(TextModeArgs));
}

// The main-menu entry expected for a mode and a value of OSDLanguage, where 0 is English and 1 is
// German.
struct tEntryCase {
  const char *name;
  int mode;
  int language;
  const char *entry;
};

[[maybe_unused]] void PrintTo(const tEntryCase &Case, std::ostream *Out)
{
  *Out << Case.name;
}

class MainMenuEntries : public cHostTest, public ::testing::WithParamInterface<tEntryCase> {};

// Opening and closing the main menu must show the plugin's entry without starting a session, hence
// the check that no program was called.
TEST_P(MainMenuEntries, EntryByModeAndLanguage)
{
  const tEntryCase &c = GetParam();
  SetupConf("OSDLanguage = " + std::to_string(c.language) + "\nvurazivaru.mode = " + std::to_string(c.mode) + "\n");
  cHostResult r = Run("Menu\nshow\nBack\nshow\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The host's own item is in the host's language too.
  EXPECT_THAT(r.Osd(),
              ElementsAre("VDR", std::string("> ") + c.entry, c.language ? "  Einstellungen" : "  Setup", "-"));
  EXPECT_TRUE(r.calls.empty());
  EXPECT_THAT(r.err, Not(HasSubstr("no translation found"))) << r.err;
}

// Mode -1 gets the same entry as mode 3. The entries read the same in both languages, so the
// German cases differ on the screen only in the host's own item; the check of standard error shows
// that the entry's translation was found.
INSTANTIATE_TEST_SUITE_P(
  Entries, MainMenuEntries,
  ::testing::Values(tEntryCase{ "Mode0", 0, 0, "Vurazivaru" }, tEntryCase{ "Mode1", 1, 0, "KDE-Desktop" },
                    tEntryCase{ "Mode2", 2, 0, "Ruvozezododi" }, tEntryCase{ "Mode3", 3, 0, "Web Browser" },
                    tEntryCase{ "NegativeMode", -1, 0, "Web Browser" },
                    tEntryCase{ "Mode2German", 2, 1, "Ruvozezododi" }, tEntryCase{ "Mode3German", 3, 1, "Web Browser" },
                    tEntryCase{ "Mode0German", 0, 1, "Vurazivaru" }),
  [](const auto &info) { return std::string(info.param.name); });

// The second Menu and Ok come after Back has ended the first session. Each start must have its own
// stop command before the next start.
TEST_F(cHostTest, MenuEntryStartsASessionLikeMain)
{
  SetupConf("vurazivaru.mode = 1\n");
  cHostResult r = Run("Menu\nOk\nshow\nBack\nMenu\nOk\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.Lines("executing: "), ElementsAre("executing: deskrun 1080 kde", "executing: chvt 7",
                                                  "executing: deskrun 1080 kde", "executing: chvt 7"));
}

// The Menu key with each kind of object open, as in VDR: it closes what is
// open, and opens the main menu only when that was no menu. The session's
// object is a menu (an empty one), so Menu ends the session and leaves
// nothing open.
struct tMenuKeyCase {
  const char *name;
  const char *script;
  std::vector<std::string> osd;       // what the script's `show`s printed
  std::vector<std::string> executing; // the "executing: " lines
};

[[maybe_unused]] void PrintTo(const tMenuKeyCase &Case, std::ostream *Out)
{
  *Out << Case.name;
}

class MenuKey : public cHostTest, public ::testing::WithParamInterface<tMenuKeyCase> {};

TEST_P(MenuKey, ClosesWhatIsOpen)
{
  // Kept in a variable because the same text is compared with setup.conf after the run: a Menu key
  // that stored an edit would change the file.
  const std::string conf = "vurazivaru.mode = 1\nkalvero.HDresolution = 1\n";
  SetupConf(conf);
  cHostResult r = Run(GetParam().script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.Osd(), ElementsAreArray(GetParam().osd));
  EXPECT_EQ(r.Lines("executing: "), GetParam().executing);
  EXPECT_EQ(ReadSetupConf(), conf) << "Menu stored something";
  EXPECT_THAT(r.err, Not(HasSubstr("vdrhost: "))) << "a key was ignored";
}

// The two lines of one mode 1 session, with 720 from the resolution setting in the test above.
// Cases that open no session expect an empty list instead.
const std::vector<std::string> KdeSession = { "executing: deskrun 720 kde", "executing: chvt 7" };

// In SetupPage, Down and three Ok lead from the main menu to the plugin's page, and Right changes
// the mode there. Menu then closes everything, so show prints "-", and the page opened again by
// setup still has KDE-Desktop. In HeldMenuIsTheObjects the repeated Menu leaves the session open,
// so show prints its empty line, and it is Back that ends it.
INSTANTIATE_TEST_SUITE_P(
  Objects, MenuKey,
  ::testing::Values(
    // The stop command runs when the session's object is deleted; the next
    // Menu opens the main menu.
    tMenuKeyCase{ "Session", "main\nMenu\nshow\nMenu\nshow\n", { "-", "VDR", "> KDE-Desktop", "  Setup" }, KdeSession },
    tMenuKeyCase{ "SessionFromTheMainMenu", "Menu\nOk\nshow\nMenu\nshow\n", { "", "-" }, KdeSession },
    tMenuKeyCase{ "MainMenu", "Menu\nMenu\nshow\n", { "-" }, {} },
    tMenuKeyCase{ "PluginsList", "Menu\nDown\nOk\nOk\nshow\nMenu\nshow\n", { "Plugins", "> Web Browser", "-" }, {} },
    // The page's edits are dropped as with Back, and the host does not go
    // back to the Plugins list.
    tMenuKeyCase{ "SetupPage",
                  "Menu\nDown\nOk\nOk\nOk\nRight\nMenu\nshow\nsetup\nshow\nBack\n",
                  { "-", "Setup - Plugins - vurazivaru", "> Mode:\tKDE-Desktop", "  transparency:\t12%",
                    "  scaling mode:\tCenter" },
                  {} },
    tMenuKeyCase{ "HeldMenuIsTheObjects", "main\nMenu repeat\nshow\nBack\n", { "" }, KdeSession }),
  [](const auto &info) { return std::string(info.param.name); });

TEST_F(cHostTest, UnknownKeysAndGarbageInSetupConfDoNotStopTheHost)
{
  // The comment and the empty line count as lines, so the line without "=" is reported as number
  // 3. The expected command is that of mode 2, given here under the name MODE. Of "12abc" the
  // leading 12 is used, and 99999999999 becomes 2147483647, the largest 32-bit int.
  SetupConf("# settings\n\nthis is no setting\nvurazivaru.noSuchKey = 4\nvurazivaru.MODE = 2\n"
            "vurazivaru.fontSize = 12abc\nvurazivaru.scalepics = 99999999999\n= 3\n");
  cHostResult r = Run("main\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("setup.conf:3"));
  EXPECT_THAT(r.err, HasSubstr("noSuchKey"));
  EXPECT_THAT(r.Lines("executing: vidmuxd"),
              ElementsAre(HasSubstr("-html-user-font-size 12 -html-image-scale 2147483647 ")));
}

// A main while a session is open must not leave two running: the stop command has to come between
// the two start commands.
TEST_F(cHostTest, EachChoiceMakesANewSession)
{
  SetupConf("vurazivaru.mode = 0\n");
  cHostResult r = Run("main\nmain\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The second main closes the first session (its stop command runs) and starts another.
  EXPECT_THAT(r.Lines("executing: "),
              ElementsAre("executing: deskrun 1080 firefox 'http://localhost/'", "executing: chvt 7",
                          "executing: deskrun 1080 firefox 'http://localhost/'", "executing: chvt 7"));
}

// The script stops at its third line. The two lines before it have run, but the show after it has
// not, so there is no screen output. A plugin that cannot be loaded gives the same status, and no
// program is called.
TEST_F(cHostTest, TheHostsErrorsEndWithStatusTwo)
{
  cHostResult r = Run("main\nBack\nfrobnicate\nshow\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr(":3: unknown command: frobnicate"));
  EXPECT_TRUE(r.Osd().empty());
  r = Run("quit\n", { "-P", "nosuchplugin" });
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("vdrhost: cannot load plugin nosuchplugin"));
  EXPECT_TRUE(r.calls.empty());
}

// A line is a command only with its own number of words and their form;
// any other line ends the script with status 2, naming it, and nothing of
// it runs.
TEST_F(cHostTest, ALineOfAnotherFormIsNoCommand)
{
  const struct {
    const char *line;
    // True where the host must accept the line and end with status 0.
    bool command;
  } cases[] = {
    { "sleep 0", true },     { "Ok repeat", true },   { "None", true },       { "quit", true },
    { "sleep", false },      { "sleep soon", false }, { "sleep 0 0", false }, { "show now", false },
    { "main menu", false },  { "quit now", false },   { "Ok twice", false },  { "Ok repeat now", false },
    { "Frobnicate", false },
  };
  // The tested line is the second of the script, so the message must carry ":2:" and the line in
  // full, such as "sleep 0 0" and not just its first word.
  for (const auto &c : cases) {
    cHostResult r = Run(std::string("setup\n") + c.line + "\nshow\n");
    EXPECT_EQ(r.status, c.command ? 0 : 2) << c.line << ": " << r.err;
    // Compares two truths: the message must be there for a refused line and must be absent for an
    // accepted one.
    EXPECT_EQ(r.err.find(std::string(":2: unknown command: ") + c.line) != std::string::npos, !c.command)
      << c.line << ": " << r.err;
  }
}

} // namespace
