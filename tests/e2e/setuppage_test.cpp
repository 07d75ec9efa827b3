// SPDX-License-Identifier: GPL-2.0-or-later
// The setup page end to end: vdrhost opens the real library's page, keys
// change the settings, Ok stores them in setup.conf and the next start of
// vdrhost reads them back.
#include "tests/e2e/harness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

using ::testing::_;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const char *const Title = "Setup - Plugins - vurazivaru";
const char *const GermanTitle = "Einstellungen - Plugins - vurazivaru";

// Whether a line of `show` (prefix removed) is the title that begins a show:
// neither an item nor the line of the colour keys.
bool IsTitle(const std::string &Line)
{
  return Line.rfind("> ", 0) != 0 && Line.rfind("  ", 0) != 0 && Line.rfind("[", 0) != 0;
}

// What `show` printed, one list of lines for each `show`.
std::vector<std::vector<std::string>> Shows(const cHostResult &r)
{
  std::vector<std::vector<std::string>> shows;
  for (const auto &l : r.Osd()) {
    if (IsTitle(l))
      shows.emplace_back();
    if (!shows.empty())
      shows.back().push_back(l);
  }
  return shows;
}

// How many times the page was laid out before each `show`: the percentage
// item writes one "val: " line each time it is made.
std::vector<int> LayoutsBeforeEachShow(const cHostResult &r)
{
  std::vector<int> counts;
  int n = 0;
  for (const auto &l : SplitLines(r.out)) {
    if (l.rfind("val: ", 0) == 0)
      n++;
    else if (l.rfind("osd| ", 0) == 0 && IsTitle(l.substr(5))) {
      counts.push_back(n);
      n = 0;
    }
  }
  return counts;
}

// The title and the items of the page.
std::vector<std::string> Page(std::vector<std::string> Items, const char *PageTitle = Title)
{
  Items.insert(Items.begin(), PageTitle);
  return Items;
}

const std::vector<std::string> TextModeItems = {
  "  start URL:\thttp://localhost/", "  font size in menu:\t14",   "  font size:\t14",
  "  picture scaling (%):\t75",      "  transparency:\t240",       "  margin horizontal:\t30",
  "  margin vertical:\t30",          "  optimize for:\tLCD (RGB)",
};

// Every key as Ok stores it from the defaults, in their order.
const char *const DefaultKeys = "vurazivaru.startURL = http://localhost/\n"
                                "vurazivaru.FFstartURL = http://localhost/\n"
                                "vurazivaru.fontSize = 14\n"
                                "vurazivaru.scalepics = 75\n"
                                "vurazivaru.menuFontSize = 14\n"
                                "vurazivaru.transparency = 240\n"
                                "vurazivaru.margin_x = 30\n"
                                "vurazivaru.margin_y = 30\n"
                                "vurazivaru.optimize = 1\n"
                                "vurazivaru.X11alpha = 225\n"
                                "vurazivaru.center_full = 0\n";

// --- Layouts

struct tLayoutCase {
  const char *name;
  const char *conf;               // setup.conf
  std::vector<std::string> lines; // what `show` prints
};

// gtest prints a case by its name.
[[maybe_unused]] void PrintTo(const tLayoutCase &Case, std::ostream *Out)
{
  *Out << Case.name;
}

class Layouts : public cHostTest, public ::testing::WithParamInterface<tLayoutCase> {};

TEST_P(Layouts, ModeAndOnlyWhatTheModeUses)
{
  SetupConf(GetParam().conf);
  cHostResult r = Run("setup\nshow\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.Osd(), ElementsAreArray(GetParam().lines));
  EXPECT_TRUE(r.calls.empty());
  // Every text of the page has a row of its own, in German too.
  EXPECT_THAT(r.err, Not(HasSubstr("no translation found"))) << r.err;
}

std::vector<std::string> TextModePage()
{
  std::vector<std::string> items = { "> Mode:\tSimple Browser" };
  items.insert(items.end(), TextModeItems.begin(), TextModeItems.end());
  return Page(items);
}

INSTANTIATE_TEST_SUITE_P(
  Modes, Layouts,
  ::testing::Values(
    tLayoutCase{ "WebBrowser", "vurazivaru.mode = 0\n",
                 Page({ "> Mode:\tVurazivaru", "  start URL:\thttp://localhost/", "  transparency:\t12%",
                        "  scaling mode:\tCenter" }) },
    tLayoutCase{ "Desktop", "vurazivaru.mode = 1\n",
                 Page({ "> Mode:\tKDE-Desktop", "  transparency:\t12%", "  scaling mode:\tCenter" }) },
    tLayoutCase{ "TextMode", "vurazivaru.mode = 2\n", TextModePage() },
    // A mode the list does not offer is brought to the nearest
    // one when the Mode item is made, and the page follows it.
    tLayoutCase{ "Emulator", "vurazivaru.mode = 3\n", TextModePage() },
    tLayoutCase{ "NoSuchMode", "vurazivaru.mode = 7\n", TextModePage() },
    tLayoutCase{ "NegativeMode", "vurazivaru.mode = -1\n",
                 Page({ "> Mode:\tVurazivaru", "  start URL:\thttp://localhost/", "  transparency:\t12%",
                        "  scaling mode:\tCenter" }) },
    tLayoutCase{ "NumbersOutOfRange",
                 "vurazivaru.mode = 2\nvurazivaru.fontSize = 30\nvurazivaru.menuFontSize = 3\n"
                 "vurazivaru.scalepics = -3\nvurazivaru.margin_y = 900\nvurazivaru.optimize = 5\n",
                 Page({ "> Mode:\tSimple Browser", "  start URL:\thttp://localhost/", "  font size in menu:\t8",
                        "  font size:\t20", "  picture scaling (%):\t1", "  transparency:\t240",
                        "  margin horizontal:\t30", "  margin vertical:\t200", "  optimize for:\tLCD (BGR)" }) },
    tLayoutCase{
      "StoredValues",
      "vurazivaru.mode = 0\nvurazivaru.FFstartURL = http://box/x\nvurazivaru.startURL = http://other/\n"
      "vurazivaru.X11alpha = 100\nvurazivaru.center_full = 1\n",
      Page({ "> Mode:\tVurazivaru", "  start URL:\thttp://box/x", "  transparency:\t61%", "  scaling mode:\tFull" }) },
    tLayoutCase{
      "German", "OSDLanguage = 1\nvurazivaru.mode = 2\nvurazivaru.optimize = 2\n",
      Page({ "> Modus:\tRuvozezododi", "  Start URL:\thttp://localhost/", "  Schriftgr\u00f6\u00dfe im Men\u00fc:\t14",
             "  Schriftgr\u00f6\u00dfe:\t14", "  Bildskalierung (%):\t75", "  Transparenz:\t240",
             "  Rand horizontal:\t30", "  Rand vertikal:\t30", "  Optimieren f\u00fcr:\tLCD (BGR)" },
           GermanTitle) },
    // As Debian's VDR writes the language.
    tLayoutCase{
      "GermanByLocaleName", "OSDLanguage = de_DE\nvurazivaru.mode = 1\n",
      Page({ "> Modus:\tKDE-Desktop", "  Transparenz:\t12%", "  Skalierung:\tBildschirmmitte" }, GermanTitle) },
    tLayoutCase{
      "GermanDesktop", "OSDLanguage = 1\nvurazivaru.mode = 1\nvurazivaru.center_full = 1\n",
      Page({ "> Modus:\tKDE-Desktop", "  Transparenz:\t12%", "  Skalierung:\tVolle Bildschirmgr\u00f6\u00dfe" },
           GermanTitle) }),
  [](const auto &test) { return std::string(test.param.name); });

// --- Storing

TEST_F(cHostTest, OkInModeOneStoresEveryKeyInOrderAndClosesThePage)
{
  SetupConf("# the box's settings\nOSDLanguage = 0\n");
  cHostResult r = Run("setup\nRight\nshow\nOk\nshow\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shows = Shows(r);
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(shows[0].size(), 4u) << "mode 1 has three items";
  EXPECT_THAT(shows[1], ElementsAre("-"));
  EXPECT_EQ(ReadSetupConf(), std::string("# the box's settings\nOSDLanguage = 0\nvurazivaru.mode = 1\n") + DefaultKeys);
}

TEST_F(cHostTest, StoredSettingsAreReadBackAtTheNextStart)
{
  SetupConf("# the box's settings\nOSDLanguage = 0\nkalvero.HDresolution = 1\n"
            "vurazivaru.mode = 2\nvurazivaru.X11alpha = 200\n");
  // Font size up, then mode 1, alpha up by a step, full screen, Ok.
  cHostResult r = Run("setup\nDown\nDown\nDown\nRight\nUp\nUp\nUp\nLeft\nshow\n"
                      "Down\nRight\nDown\nRight\nshow\nOk\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shows = Shows(r);
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_THAT(shows[1], ElementsAre(Title, "  Mode:\tKDE-Desktop", "  transparency:\t24%", "> scaling mode:\tFull"));
  const std::string stored = "# the box's settings\nOSDLanguage = 0\nkalvero.HDresolution = 1\n"
                             "vurazivaru.mode = 1\nvurazivaru.X11alpha = 195\n"
                             "vurazivaru.startURL = http://localhost/\nvurazivaru.FFstartURL = http://localhost/\n"
                             "vurazivaru.fontSize = 15\nvurazivaru.scalepics = 75\nvurazivaru.menuFontSize = 14\n"
                             "vurazivaru.transparency = 240\nvurazivaru.margin_x = 30\nvurazivaru.margin_y = 30\n"
                             "vurazivaru.optimize = 1\nvurazivaru.center_full = 1\n";
  EXPECT_EQ(ReadSetupConf(), stored);

  // The next start: the main-menu entry and the session follow mode 1.
  r = Run("Menu\nshow\nBack\nmain\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.Osd(), ElementsAre("VDR", "> KDE-Desktop", "  Setup"));
  EXPECT_THAT(r.Lines("executing: "), ElementsAre("executing: deskrun 720 kde", "executing: chvt 7"));

  // And the page shows what was stored.
  r = Run("setup\nshow\nRight\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(Shows(r).at(0),
              ElementsAre(Title, "> Mode:\tKDE-Desktop", "  transparency:\t24%", "  scaling mode:\tFull"));
  EXPECT_EQ(ReadSetupConf(), stored) << "Back stored something";

  // The text-mode browser gets the stored font size.
  r = Run("setup\nRight\nOk\nmain\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.Lines("executing: vidmuxd -X 1"), ElementsAre(HasSubstr(" -html-user-font-size 15 ")));
}

// The first value after the argument Flag of the stand-in call of Program.
std::string ArgumentAfter(cHostResult &R, const std::string &Program, const std::string &Flag)
{
  std::vector<tCall> calls = R.CallsWith(Program);
  auto call = std::find_if(calls.begin(), calls.end(), [&](const tCall &c) { return c[0] == Program; });
  if (call == calls.end())
    return "no call of " + Program;
  auto arg = std::find(call->begin(), call->end(), Flag);
  return arg == call->end() || arg + 1 == call->end() ? "no " + Flag : *(arg + 1);
}

TEST_F(cHostTest, BackStoresNothingAndTheNextSessionUsesTheOldValue)
{
  const std::string conf = "vurazivaru.mode = 2\n# fonts\nvurazivaru.fontSize = 12\n";
  SetupConf(conf);
  cHostResult r = Run("setup\nDown\nDown\nDown\nRight\nRight\nRight\nshow\nBack\nshow\nmain\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shows = Shows(r);
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(shows[0][4], "> font size:\t15");
  EXPECT_THAT(shows[1], ElementsAre("-"));
  EXPECT_EQ(ReadSetupConf(), conf);
  EXPECT_EQ(ArgumentAfter(r, "links2", "-html-user-font-size"), "12");
}

TEST_F(cHostTest, BackAfterAModeChangeLeavesTheEntryAndTheSessionAsTheyWere)
{
  // The page lays itself out for mode 2 while it is open; after Back the
  // main-menu entry, a new page and the session are those of mode 1 again,
  // and the alpha that the percentage item pulled into range is back too.
  UseSimulator();
  SetupConf("vurazivaru.mode = 1\nvurazivaru.X11alpha = 400\nkalvero.HDresolution = 1\n");
  cHostResult r = Run("setup\nRight\nshow\nBack\nMenu\nshow\nBack\nsetup\nshow\nBack\nmain\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shows = Shows(r);
  ASSERT_EQ(shows.size(), 3u);
  EXPECT_EQ(shows[0].size(), 10u) << "mode 2 layout while open";
  EXPECT_THAT(shows[1], ElementsAre("VDR", "> KDE-Desktop", "  Setup"));
  EXPECT_EQ(shows[2].at(1), "> Mode:\tKDE-Desktop");
  EXPECT_THAT(r.Lines("executing: "), ElementsAre("executing: deskrun 720 kde", "executing: chvt 7"));
  EXPECT_THAT(r.Lines("SetAlpha: "), ElementsAre("SetAlpha: 400", "SetAlpha: 400", "SetAlpha: 400", "SetAlpha: 400"));
  EXPECT_EQ(ReadSetupConf(), "vurazivaru.mode = 1\nvurazivaru.X11alpha = 400\nkalvero.HDresolution = 1\n");
}

TEST_F(cHostTest, AKeyThatSetupConfHoldsTwiceIsStoredSoThatTheNextStartSeesIt)
{
  // The plugin takes the last line, and keys in any letter case.
  SetupConf("vurazivaru.mode = 2\nvurazivaru.fontSize = 10\n# mine\nvurazivaru.FONTSIZE = 12\n");
  cHostResult r = Run("setup\nDown\nDown\nDown\nRight\nshow\nOk\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Shows(r).at(0).at(4), "> font size:\t13");
  EXPECT_THAT(ReadSetupConf(), ::testing::StartsWith(
                                 "vurazivaru.mode = 2\nvurazivaru.fontSize = 13\n# mine\nvurazivaru.FONTSIZE = 13\n"));
  r = Run("main\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ArgumentAfter(r, "links2", "-html-user-font-size"), "13");
}

// The host's menus on the way to the page and back, in one language.
struct tMenuPath {
  const char *name;
  int language;                   // OSDLanguage
  std::vector<std::string> shows; // what each `show` printed, in order
};

[[maybe_unused]] void PrintTo(const tMenuPath &Case, std::ostream *Out)
{
  *Out << Case.name;
}

class MenuPath : public cHostTest, public ::testing::WithParamInterface<tMenuPath> {};

TEST_P(MenuPath, MainMenuToThePageAndBackOneLevelAtATime)
{
  // Setup, Plugins, the page; then Back from each goes one level up, as in
  // VDR: the page to the Plugins list, the list to Setup, Setup to the main
  // menu (with its cursor on Setup), and the main menu closes.
  const std::string conf = "OSDLanguage = " + std::to_string(GetParam().language) + "\nvurazivaru.mode = 1\n";
  SetupConf(conf);
  cHostResult r = Run("Menu\nDown\nOk\nshow\nOk\nshow\nOk\nshow\nDown\nRight\nBack\nshow\n"
                      "Back\nshow\nBack\nshow\nBack\nshow\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.Osd(), ElementsAreArray(GetParam().shows));
  EXPECT_FALSE(access((configDir + "/setup.conf.new").c_str(), F_OK) == 0);
  EXPECT_EQ(ReadSetupConf(), conf);
}

INSTANTIATE_TEST_SUITE_P(
  Languages, MenuPath,
  ::testing::Values(tMenuPath{ "English",
                               0,
                               { "Setup", "> Plugins", "Plugins", "> Web Browser", Title, "> Mode:\tKDE-Desktop",
                                 "  transparency:\t12%", "  scaling mode:\tCenter", "Plugins", "> Web Browser", "Setup",
                                 "> Plugins", "VDR", "  KDE-Desktop", "> Setup", "-" } },
                    tMenuPath{ "German",
                               1,
                               { "Einstellungen", "> Plugins", "Plugins", "> Web Browser", GermanTitle,
                                 "> Modus:\tKDE-Desktop", "  Transparenz:\t12%", "  Skalierung:\tBildschirmmitte",
                                 "Plugins", "> Web Browser", "Einstellungen", "> Plugins", "VDR", "  KDE-Desktop",
                                 "> Einstellungen", "-" } }),
  [](const auto &info) { return std::string(info.param.name); });

// A show of the page, as a case expects it.
typedef ::testing::Matcher<const std::vector<std::string> &> tShown;

// A show whose line Index is Line.
tShown LineAt(size_t Index, const std::string &Line)
{
  return ::testing::ResultOf(
    "line " + std::to_string(Index),
    [Index](const std::vector<std::string> &Lines) { return Index < Lines.size() ? Lines[Index] : "(none)"; },
    ::testing::Eq(Line));
}

// A show whose last line is Line.
tShown LastLine(const std::string &Line)
{
  return ::testing::ResultOf(
    "the last line", [](const std::vector<std::string> &Lines) { return Lines.empty() ? "(none)" : Lines.back(); },
    ::testing::Eq(Line));
}

// Keys on the page: what each `show` shows, how often the page was laid
// out before it, what Ok stored, and the commands of a session started
// afterwards.
struct tPageKeysCase {
  const char *name;
  std::string setupConf;
  std::string script;
  std::vector<tShown> shows;
  std::vector<int> layouts;          // the layouts before each show; none: not counted
  std::vector<std::string> stored;   // lines of setup.conf afterwards
  std::vector<std::string> commands; // a session's commands at the next start; none: no session run
};

// gtest prints a case by its name.
[[maybe_unused]] void PrintTo(const tPageKeysCase &Case, std::ostream *Out)
{
  *Out << Case.name;
}

class PageKeys : public cHostTest, public ::testing::WithParamInterface<tPageKeysCase> {};

TEST_P(PageKeys, ShowLayOutAndStoreAsTyped)
{
  const tPageKeysCase &c = GetParam();
  SetupConf(c.setupConf);
  cHostResult r = Run(c.script);
  ASSERT_EQ(r.status, 0) << r.err;
  auto shows = Shows(r);
  ASSERT_EQ(shows.size(), c.shows.size());
  for (size_t i = 0; i < shows.size(); i++)
    EXPECT_THAT(shows[i], c.shows[i]) << "show " << i;
  if (!c.layouts.empty()) {
    EXPECT_THAT(LayoutsBeforeEachShow(r), ElementsAreArray(c.layouts));
  }
  for (const std::string &line : c.stored)
    EXPECT_THAT(ReadSetupConf(), HasSubstr(line + "\n"));
  if (!c.commands.empty()) {
    r = Run("main\nBack\n");
    EXPECT_THAT(r.Lines("executing: "), ElementsAreArray(c.commands));
  }
}

// Right begins editing on the start URL; eleven more reach the end of
// "http://box/" and add a blank.
std::string ToTheEndOfTheText()
{
  std::string script = "setup\nDown\n";
  for (int i = 0; i < 12; i++)
    script += "Right\n";
  return script;
}

INSTANTIATE_TEST_SUITE_P(
  Typing, PageKeys,
  ::testing::Values(
    // Laying the page out again: at once on a change of the mode, with the
    // cursor on Mode.
    tPageKeysCase{ "ChangingTheModeLaysThePageOutAtOnceWithTheCursorOnMode",
                   "vurazivaru.mode = 1\n",
                   "setup\nRight\nshow\nRight\nshow\nLeft\nLeft\nshow\n",
                   { ElementsAreArray(TextModePage()),
                     ElementsAre(Title, "> Mode:\tVurazivaru", "  start URL:\thttp://localhost/",
                                 "  transparency:\t12%", "  scaling mode:\tCenter"),
                     ElementsAre(Title, "> Mode:\tKDE-Desktop", "  transparency:\t12%", "  scaling mode:\tCenter") },
                   {},
                   {},
                   {} },
    // Steps: open, Down (Mode to transparency), Down, Up, Up (onto Mode),
    // Up (wraps from Mode to the last item), Down (wraps onto Mode).
    tPageKeysCase{ "MovingOntoModeLaysThePageOutMovingAwayDoesNot",
                   "vurazivaru.mode = 1\n",
                   "setup\nshow\nDown\nshow\nDown\nshow\nUp\nshow\nUp\nshow\nUp\nshow\nDown\nshow\n",
                   { _, LineAt(2, "> transparency:\t12%"), _, _, LineAt(1, "> Mode:\tKDE-Desktop"),
                     LineAt(3, "> scaling mode:\tCenter"), _ },
                   { 1, 0, 0, 0, 1, 0, 1 },
                   {},
                   {} },
    tPageKeysCase{ "TheNoKeyCodeNeverLaysThePageOut",
                   "vurazivaru.mode = 1\n",
                   "setup\nshow\nNone\nNone\nshow\nDown\nNone\nshow\n",
                   { _, _, _ },
                   { 1, 0, 0 },
                   {},
                   {} },
    // Red is no key of the page's; Right on the list item is handled in place.
    tPageKeysCase{ "AKeyThePageDoesNotHandleLaysItOutWhereverTheCursorIs",
                   "vurazivaru.mode = 1\n",
                   "setup\nDown\nDown\nshow\nRed\nshow\nRight\nshow\n",
                   { _, LineAt(3, "> scaling mode:\tCenter"), LineAt(3, "> scaling mode:\tFull") },
                   { 1, 1, 0 },
                   {},
                   {} },
    // Typing. Up turns the blank added at the end of the text into the
    // second allowed character (a blank is none of them, so it counts as the
    // first); Down, one further on, into the last.
    tPageKeysCase{ "ATextIsEditedAndConfirmedBeforeThePageStoresIt",
                   "vurazivaru.mode = 0\nvurazivaru.FFstartURL = http://box/\n",
                   ToTheEndOfTheText() + "Up\nRight\nDown\nshow\nOk\nshow\nOk\nshow\n",
                   { ElementsAre(Title, "  Mode:\tVurazivaru", "> start URL:\thttp://box/b[.]", "  transparency:\t12%",
                                 "  scaling mode:\tCenter", "[Red] ABC/abc  [Green] Insert  [Yellow] Delete"),
                     ElementsAre(Title, "  Mode:\tVurazivaru", "> start URL:\thttp://box/b.", "  transparency:\t12%",
                                 "  scaling mode:\tCenter"),
                     ElementsAre("-") },
                   {},
                   { "vurazivaru.FFstartURL = http://box/b." },
                   {} },
    // 2 2 3: "b" over the first character, "d" over the second. Green
    // inserts: 4 puts "g" before the third; after a pause, 4 again puts a
    // second "g" beside it rather than turning the first into "h".
    tPageKeysCase{ "DigitsTypeLettersIntoTheTextAndAPauseMovesOn",
                   "OSDLanguage = 1\nvurazivaru.mode = 0\n",
                   "setup\nDown\nRight\n2\n2\n3\nshow\nGreen\n4\nsleep 2600\n4\nshow\nOk\nshow\nOk\n",
                   { AllOf(LineAt(2, "> Start URL:\tb[d]tp://localhost/"),
                           LastLine("[Red] ABC/abc  [Green] Einf\u00fcgen  [Yellow] L\u00f6schen")),
                     AllOf(LineAt(2, "> Start URL:\tbg[g]dtp://localhost/"),
                           LastLine("[Red] ABC/abc  [Green] \u00dcberschreiben  [Yellow] L\u00f6schen")),
                     // No colour keys after editing.
                     AllOf(LineAt(2, "> Start URL:\tbggdtp://localhost/"), ::testing::SizeIs(5)) },
                   {},
                   { "vurazivaru.FFstartURL = bggdtp://localhost/" },
                   {} },
    // The page is laid out again after each digit on Mode, so each one
    // chooses anew.
    tPageKeysCase{ "DigitsOnTheModeItemChooseTheModeByNumber",
                   "vurazivaru.mode = 0\n",
                   "setup\n2\nshow\n1\nshow\nOk\n",
                   { ElementsAreArray(TextModePage()),
                     ElementsAre(Title, "> Mode:\tKDE-Desktop", "  transparency:\t12%", "  scaling mode:\tCenter") },
                   {},
                   { "vurazivaru.mode = 1" },
                   { "executing: deskrun 1080 kde", "executing: chvt 7" } },
    // On font size (8 to 20): 1 shows as typed until Down; back on it, 2 is
    // kept and 5 refused (25 is past the range) until Up.
    tPageKeysCase{
      "ANumberTypedOutOfRangeIsBroughtToTheMinimumByTheNextKey",
      "vurazivaru.mode = 2\n",
      "setup\nDown\nDown\nDown\n1\nshow\nDown\nshow\nUp\n2\n5\nshow\nUp\nshow\nOk\n",
      { LineAt(4, "> font size:\t1"), AllOf(LineAt(4, "  font size:\t8"), LineAt(5, "> picture scaling (%):\t75")),
        LineAt(4, "> font size:\t2"), AllOf(LineAt(4, "  font size:\t8"), LineAt(3, "> font size in menu:\t14")) },
      {},
      { "vurazivaru.fontSize = 8" },
      {} },
    // Stored unchanged; then the second character changed only: a character
    // the set lacks counts as its first, and the letter keeps its case. The
    // over-long start page was cut to 255 characters when it was read.
    tPageKeysCase{
      "AStartPageWithCharactersTheItemDoesNotAllowIsKept",
      "vurazivaru.mode = 2\nvurazivaru.startURL = HTTP://Box/a?b=1&c=%41#x\nvurazivaru.FFstartURL = " +
        std::string(300, 'u') + "\n",
      "setup\nshow\nOk\nsetup\nDown\nRight\nRight\nUp\nOk\nshow\nOk\n",
      { LineAt(2, "  start URL:\tHTTP://Box/a?b=1&c=%41#x"), LineAt(2, "> start URL:\tHUTP://Box/a?b=1&c=%41#x") },
      {},
      { "vurazivaru.startURL = HUTP://Box/a?b=1&c=%41#x", "vurazivaru.FFstartURL = " + std::string(255, 'u') },
      {} }),
  [](const auto &info) { return std::string(info.param.name); });

// --- Bad values in setup.conf

// The items bring stored values into their ranges, at the first layout or
// at a later one; Ok stores each setting the user did not change as it was
// found, and the one the user changed as the page shows it.
TEST_F(cHostTest, OkStoresUntouchedSettingsAsFound)
{
  struct {
    const char *conf;
    const char *keys;
    std::vector<std::string> stored;
  } cases[] = {
    { "vurazivaru.mode = 3\n", "Ok", { "vurazivaru.mode = 3" } },
    { "vurazivaru.mode = 2\nvurazivaru.fontSize = 30\nvurazivaru.optimize = 7\n",
      "Ok",
      { "vurazivaru.mode = 2", "vurazivaru.fontSize = 30", "vurazivaru.optimize = 7" } },
    // From mode 1 to 2: the font size's item is made at the new layout.
    { "vurazivaru.mode = 1\nvurazivaru.fontSize = 30\n",
      "Right\nOk",
      { "vurazivaru.mode = 2", "vurazivaru.fontSize = 30" } },
    // Left on the font size shown as 20.
    { "vurazivaru.mode = 2\nvurazivaru.fontSize = 30\n",
      "Down\nDown\nDown\nLeft\nOk",
      { "vurazivaru.mode = 2", "vurazivaru.fontSize = 19" } },
    // Mode 2 chosen on the page over a stored 3.
    { "vurazivaru.mode = 3\n", "Left\nRight\nOk", { "vurazivaru.mode = 2" } },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.conf) + c.keys);
    SetupConf(c.conf);
    cHostResult r = Run(std::string("setup\n") + c.keys + "\nMenu\nshow\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = SplitLines(ReadSetupConf());
    for (const auto &l : c.stored)
      EXPECT_THAT(lines, Contains(l)) << ReadSetupConf();
    // The record holds what was stored: the entry follows the stored mode.
    int mode = atoi(c.stored[0].c_str() + strlen("vurazivaru.mode = "));
    EXPECT_THAT(r.Osd(), Contains(std::string("> ") + (mode == 2 ? "Ruvozezododi" : "Web Browser")));
  }
}

// The page shows an alpha out of range in range; Ok stores it as it was
// found unless the user changed it on the page.
TEST_F(cHostTest, AnAlphaOutOfRangeIsShownInRangeAndStoredAsFoundUnlessEdited)
{
  struct {
    const char *keys;
    const char *stored;
  } cases[] = {
    { "Ok\n", "vurazivaru.X11alpha = 400\n" },
    // Right from the shown 255, and Left back to it: an edit all the same.
    { "Down\nRight\nOk\n", "vurazivaru.X11alpha = 250\n" },
    { "Down\nRight\nLeft\nOk\n", "vurazivaru.X11alpha = 255\n" },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.keys);
    SetupConf("vurazivaru.mode = 1\nvurazivaru.X11alpha = 400\n");
    cHostResult r = Run(std::string("setup\nshow\n") + c.keys);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.Osd(), Contains("  transparency:\t0%"));
    EXPECT_THAT(r.Lines("val: "), Contains("val: 255"));
    EXPECT_THAT(ReadSetupConf(), HasSubstr(c.stored));
    // The other settings, untouched, are stored as they were.
    EXPECT_THAT(ReadSetupConf(), HasSubstr("vurazivaru.mode = 1\n"));
  }
}

TEST_F(cHostTest, AModeTheListDoesNotOfferShowsAsTheLastOfferedAndBackKeepsIt)
{
  SetupConf("vurazivaru.mode = 3\nkalvero.HDresolution = 1\n");
  // The page shows mode 2 with its items; Right steps on from there to the
  // first mode. Back leaves mode 3 in effect: its entry and its session.
  cHostResult r = Run("setup\nshow\nRight\nshow\nBack\nMenu\nshow\nBack\nmain\nBack\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto shows = Shows(r);
  ASSERT_EQ(shows.size(), 3u);
  EXPECT_THAT(shows[0], ElementsAreArray(TextModePage()));
  EXPECT_THAT(shows[1], ElementsAre(Title, "> Mode:\tVurazivaru", "  start URL:\thttp://localhost/",
                                    "  transparency:\t12%", "  scaling mode:\tCenter"));
  EXPECT_THAT(shows[2], ElementsAre("VDR", "> Web Browser", "  Setup"));
  EXPECT_THAT(r.Lines("executing: "), ElementsAre("executing: deskrun 720 snes", "executing: chvt 7"));
  EXPECT_EQ(ReadSetupConf(), "vurazivaru.mode = 3\nkalvero.HDresolution = 1\n");
  // Left steps from mode 2 to mode 1.
  SetupConf("vurazivaru.mode = 7\n");
  r = Run("setup\nLeft\nshow\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.Osd(), ElementsAre(Title, "> Mode:\tKDE-Desktop", "  transparency:\t12%", "  scaling mode:\tCenter"));
}

// --- A failed save

// The configuration directory read-only for the host: a read-only bind
// mount in the sandbox (permission bits would not do: the host runs as root
// of the sandbox, who may write into any directory of the user's), which
// ends with the run.
TEST_F(cHostTest, AFailedSaveIsReportedAndLeavesTheOldFileWhole)
{
  const std::string conf = "# mine\nvurazivaru.mode = 1\nvurazivaru.X11alpha = 100\n";
  SetupConf(conf);
  env["SANDBOX_READONLY"] = configDir;
  cHostResult r = Run("setup\nRight\nOk\nshow\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("vdrhost: cannot save " + configDir + "/setup.conf"));
  EXPECT_THAT(r.err, HasSubstr("the old file stays"));
  EXPECT_THAT(r.Osd(), ElementsAre("-"));
  EXPECT_EQ(ReadSetupConf(), conf);
}

TEST_F(cHostTest, SavingKeepsThePermissionsOfSetupConf)
{
  SetupConf("vurazivaru.mode = 1\n");
  ASSERT_EQ(chmod((configDir + "/setup.conf").c_str(), 0600), 0);
  cHostResult r = Run("setup\nOk\n");
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat st;
  ASSERT_EQ(stat((configDir + "/setup.conf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_THAT(ReadSetupConf(), HasSubstr("vurazivaru.center_full = 0\n"));
}

} // namespace
