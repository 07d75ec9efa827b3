// SPDX-License-Identifier: GPL-2.0-or-later
// The session object and its commands, run for real: the test runs inside
// the sandbox, so the commands go through /bin/sh into recording stand-ins.
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vdr/thread.h>

#include "session/commands.h"
#include "session/modes.h"
#include "session/osd.h"
#include "session/shellword.h"
#include "settings/settings.h"
#include "tests/e2e/harness.h"

using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

// The stand-in calls so far, and forget them.
std::vector<tCall> TakeCalls(const char *Program = nullptr)
{
  const char *log = getenv("STANDIN_LOG");
  std::vector<tCall> calls = ReadCallsWaiting(log, Program ? Program : "");
  unlink(log);
  return calls;
}

void SetUrl(char *Field, const std::string &Text)
{
  strncpy(Field, Text.c_str(), eMaxUrlLength);
  Field[eMaxUrlLength] = 0;
}

// Why the sandbox could not be made, null when the tests run inside it.
const char *NoSandbox = nullptr;

class Session : public ::testing::Test {
protected:
  cVurazivaruSetup saved = VurazivaruSetup;
  void SetUp() override
  {
    if (NoSandbox)
      GTEST_SKIP() << NoSandbox;
    TakeCalls();
  }
  void TearDown() override { VurazivaruSetup = saved; }
};

// Texts a setting may hold that the shell must not interpret.
const std::vector<std::string> &NastyTexts()
{
  static const std::vector<std::string> texts = {
    "it's",
    "'",
    "''",
    "'\\''",
    "\"double\"",
    "$(touch /tmp/vz-owned)",
    "`touch /tmp/vz-owned`",
    "a;b",
    "a && b",
    "a & b |c",
    "line\nbreak",
    "-leading-dash",
    "--dfb:system=x11",
    "",
    std::string(255, 'x'),
    "caf\xe9 \xfc\xff",
    "$HOME ${PATH} ~ * ?",
    "back\\slash\\",
    "%s%n%d",
    " spaces around ",
    "tab\tand\rcr",
    "#hash",
    "!bang",
  };
  return texts;
}

// A start page setting and the program it reaches.
struct tStartPageCase {
  const char *name;
  int mode;
  char (cVurazivaruSetup::*startPage)[eMaxUrlLength + 1];
  // The command alone, expected to be this and the start page as a shell
  // word; null: the session object runs it (an X session's would wait three
  // seconds for each text).
  const char *commandBefore;
  size_t words;                     // the words of the program's call
  std::vector<std::string> leading; // its first words
};

const tStartPageCase StartPageCases[] = {
  { "TextBrowser", eModeTextBrowser, &cVurazivaruSetup::startURL, nullptr, 29, { "links2" } },
  { "WebBrowser",
    eModeWebBrowser,
    &cVurazivaruSetup::FFstartURL,
    "deskrun 576 firefox ",
    4,
    { "deskrun", "576", "firefox" } },
};

TEST_F(Session, StartPageReachesTheProgramAsOneUnchangedArgument)
{
  for (const auto &c : StartPageCases) {
    for (const auto &text : NastyTexts()) {
      SCOPED_TRACE(std::string(c.name) + ": " + text);
      cVurazivaruSetup setup;
      setup.mode = c.mode;
      SetUrl(setup.*c.startPage, text);
      const std::string program = c.leading[0];
      std::vector<tCall> calls;
      if (c.commandBefore) {
        std::string command(StartCommand(setup, "576", tProxySettings()));
        EXPECT_EQ(command, c.commandBefore + std::string(ShellWord(setup.*c.startPage)));
        SystemExec(command.c_str());
        calls = TakeCalls(program.c_str());
      }
      else {
        cVurazivaruOsd *osd = new cVurazivaruOsd(setup);
        calls = TakeCalls(program.c_str());
        delete osd;
        TakeCalls("vidmuxd");
      }
      std::vector<tCall> ofProgram;
      for (const auto &call : calls)
        if (call[0] == program)
          ofProgram.push_back(call);
      ASSERT_EQ(ofProgram.size(), 1u);
      const tCall &call = ofProgram[0];
      ASSERT_EQ(call.size(), c.words);
      EXPECT_EQ(tCall(call.begin(), call.begin() + c.leading.size()), c.leading);
      EXPECT_EQ(call.back(), text);
    }
  }
  EXPECT_NE(access("/tmp/vz-owned", F_OK), 0) << "a setting text ran a command";
}

TEST_F(Session, StopCommandFollowsTheModeItStartedIn)
{
  // A text-mode session whose mode setting changes while it runs still
  // stops the browser; an X session started meanwhile stops with chvt.
  VurazivaruSetup.mode = 2;
  cVurazivaruOsd *text = new cVurazivaruOsd(VurazivaruSetup);
  TakeCalls("links2");
  VurazivaruSetup.mode = 1;
  delete text;
  EXPECT_THAT(TakeCalls("vidmuxd"), ElementsAre(tCall{ "killall", "links2" }, tCall{ "vidmuxd", "-X", "0" }));

  VurazivaruSetup.mode = 7;
  cVurazivaruOsd *none = new cVurazivaruOsd(VurazivaruSetup);
  EXPECT_TRUE(TakeCalls().empty());
  VurazivaruSetup.mode = 2;
  delete none;
  EXPECT_THAT(TakeCalls("chvt"), ElementsAre(tCall{ "chvt", "7" }));
}

TEST_F(Session, KeysOtherThanBackContinueAndRedraw)
{
  VurazivaruSetup.mode = 9; // starts nothing
  cVurazivaruOsd *osd = new cVurazivaruOsd(VurazivaruSetup);
  for (int key : { int(kNone), int(kOk), int(kUp), int(k5), int(kBack | k_Repeat), int(kLeft | k_Repeat) }) {
    int before = osd->Displays();
    EXPECT_EQ(osd->ProcessKey(eKeys(key)), osContinue) << key;
    EXPECT_GT(osd->Displays(), before) << key;
  }
  int before = osd->Displays();
  EXPECT_EQ(osd->ProcessKey(kBack), osEnd);
  EXPECT_EQ(osd->Displays(), before);
  delete osd;
  TakeCalls("chvt");
}

} // namespace

int main(int argc, char **argv)
{
  return RunTestsInSandbox(argc, argv, NoSandbox);
}
