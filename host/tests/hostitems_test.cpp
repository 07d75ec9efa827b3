// SPDX-License-Identifier: GPL-2.0-or-later
// The host layer's edit items as a user drives them, and the saving of
// setup.conf.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <strings.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include <vdr/config.h>
#include <vdr/menuitems.h>
#include <vdr/thread.h>

#include "testsupport/testsupport.h"

namespace {

// Hands Keys to Item one after another; the state of the last.
eOSState Keys(cOsdItem &Item, std::initializer_list<int> Keys)
{
  eOSState state = osUnknown;
  for (int k : Keys)
    state = Item.ProcessKey(eKeys(k));
  return state;
}

// --- Numbers

struct tIntCase {
  const char *name;
  int start, min, max;
  std::vector<int> keys;
  int value;         // after the keys
  const char *shown; // after the keys
};

// gtest prints a case by its name.
[[maybe_unused]] void PrintTo(const tIntCase &Case, std::ostream *Out)
{
  *Out << Case.name;
}

class IntItem : public ::testing::TestWithParam<tIntCase> {};

TEST_P(IntItem, KeysAsAUserPressesThem)
{
  const tIntCase &c = GetParam();
  int value = c.start;
  cMenuEditIntItem item("font size", &value, c.min, c.max);
  for (int k : c.keys)
    item.ProcessKey(eKeys(k));
  EXPECT_EQ(value, c.value);
  EXPECT_STREQ(item.Value(), c.shown);
}

const int R = kRight, L = kLeft, Rr = kRight | k_Repeat, Lr = kLeft | k_Repeat;

INSTANTIATE_TEST_SUITE_P(
  Keys, IntItem,
  ::testing::Values(
    tIntCase{ "RightUp", 14, 8, 20, { R, R }, 16, "16" }, tIntCase{ "LeftDown", 14, 8, 20, { L }, 13, "13" },
    tIntCase{ "RightWrapsAtMax", 20, 8, 20, { R }, 8, "8" }, tIntCase{ "LeftWrapsAtMin", 8, 8, 20, { L }, 20, "20" },
    tIntCase{ "HeldRightStopsAtMax", 19, 8, 20, { Rr, Rr, Rr }, 20, "20" },
    tIntCase{ "HeldLeftStopsAtMin", 9, 8, 20, { Lr, Lr }, 8, "8" },
    tIntCase{ "NoWrapIntoTheTopOfTheIntRange", 0, 0, INT_MAX, { L }, 0, "0" },
    tIntCase{ "NoWrapIntoTheBottomOfTheIntRange", INT_MAX, INT_MIN, INT_MAX, { R }, INT_MAX, "2147483647" },
    tIntCase{ "TwoDigits", 14, 8, 20, { k1, k5 }, 15, "15" },
    tIntCase{ "FirstDigitBelowMinIsShownNotStored", 14, 8, 20, { k1 }, 14, "1" },
    tIntCase{ "DigitPastMaxStartsANewNumber", 14, 1, 100, { k5, k0, k0, k7 }, 7, "7" },
    tIntCase{ "ThreeDigits", 75, 1, 100, { k1, k0, k0 }, 100, "100" },
    tIntCase{ "AnotherKeyDropsATypedNumberBelowMin", 14, 8, 20, { k1, kUp }, 14, "14" },
    tIntCase{ "LeftOrRightEndsTyping", 14, 8, 20, { k9, R, k1, k2 }, 12, "12" },
    tIntCase{ "NoKeyDoesNotEndTyping", 14, 8, 20, { k1, kNone, k2 }, 12, "12" },
    tIntCase{ "OutsideValueIsShownAsItIs", 99, 8, 20, {}, 99, "99" },
    tIntCase{ "LeftBringsAValueAboveTheRangeToMax", 99, 8, 20, { L }, 20, "20" },
    tIntCase{ "RightBringsAValueBelowTheRangeToMin", -5, 8, 20, { R }, 8, "8" },
    tIntCase{ "HeldLeftBringsAValueBelowTheRangeToMin", -5, 8, 20, { Lr }, 8, "8" }),
  [](const auto &test) { return std::string(test.param.name); });

TEST(IntItemStates, HandledKeysContinueOthersAreLeftToTheMenu)
{
  int value = 14;
  cMenuEditIntItem item("font size", &value, 8, 20);
  EXPECT_EQ(item.ProcessKey(kLeft), osContinue);
  EXPECT_EQ(item.ProcessKey(k3), osContinue);
  for (eKeys k : { kUp, kDown, kOk, kBack, kRed, kNone })
    EXPECT_EQ(item.ProcessKey(k), osUnknown) << k;
  EXPECT_STREQ(item.Text(), "font size:\t13");
}

TEST(IntItemStates, BoundTextsAtTheBounds)
{
  int value = 0;
  cMenuEditIntItem item("delay", &value, 0, 10, "off", "max");
  EXPECT_STREQ(item.Value(), "off");
  item.ProcessKey(kLeft);
  EXPECT_STREQ(item.Value(), "max");
  item.ProcessKey(kLeft);
  EXPECT_STREQ(item.Value(), "9");
}

// --- Lists

TEST(StraItem, StepsThroughTheTextsAndWraps)
{
  const char *texts[] = { "one", "two", "three" };
  int value = 0;
  cMenuEditStraItem item("Mode", &value, 3, texts);
  EXPECT_STREQ(item.Text(), "Mode:\tone");
  std::vector<std::string> shown;
  for (int k : { R, R, R, L, Rr, Rr, Rr }) {
    item.ProcessKey(eKeys(k));
    shown.push_back(item.Value());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{ "two", "three", "one", "three", "three", "three", "three" }));
  EXPECT_EQ(item.ProcessKey(k1), osUnknown);
  EXPECT_EQ(value, 2);
}

TEST(StraItem, AValueTheListDoesNotOfferIsKeptUntilAKeyStepsIntoIt)
{
  const char *texts[] = { "one", "two", "three" };
  const struct {
    int start;
    int key;
    int value;
  } cases[] = {
    { 3, L, 2 },  { 3, R, 0 },       { 7, L, 2 },       { 7, R, 0 },  { -1, R, 0 },
    { -1, L, 2 }, { INT_MIN, L, 2 }, { INT_MAX, R, 0 }, { 7, Lr, 2 }, { 7, Rr, 2 },
  };
  for (const auto &c : cases) {
    int value = c.start;
    cMenuEditStraItem item("Mode", &value, 3, texts);
    EXPECT_EQ(value, c.start);
    EXPECT_STREQ(item.Value(), "?");
    EXPECT_EQ(item.ProcessKey(kOk), osUnknown);
    EXPECT_EQ(item.ProcessKey(k2), osUnknown);
    EXPECT_EQ(value, c.start);
    EXPECT_EQ(item.ProcessKey(eKeys(c.key)), osContinue);
    EXPECT_EQ(value, c.value) << c.start << " " << c.key;
    EXPECT_STREQ(item.Value(), texts[c.value]);
  }
}

TEST(StraItem, AnEmptyListChangesNothing)
{
  int value = 0;
  cMenuEditStraItem item("Mode", &value, 0, nullptr);
  EXPECT_STREQ(item.Value(), "?");
  Keys(item, { R, L, Rr });
  EXPECT_EQ(value, 0);
}

// --- Texts

const char *const UrlChars = "abcdefghijklmnopqrstuvwxyz0123456789-_/:.";

class StrItem : public ::testing::Test {
protected:
  char buffer[16] = "http://a.b/";
  std::unique_ptr<cMenuEditStrItem> made = Make(buffer);
  // A new item on the buffer, which first gets Text.
  std::unique_ptr<cMenuEditStrItem> Make(const char *Text)
  {
    if (Text != buffer)
      strcpy(buffer, Text);
    return std::make_unique<cMenuEditStrItem>("start URL", buffer, int(sizeof(buffer)), UrlChars);
  }
};

TEST_F(StrItem, ShownAsItIsUntilRightBeginsEditing)
{
  cMenuEditStrItem &item = *made;
  EXPECT_STREQ(item.Text(), "start URL:\thttp://a.b/");
  EXPECT_FALSE(item.InEditMode());
  for (eKeys k : { kUp, kDown, kOk, kBack, kLeft, k1, kNone })
    EXPECT_EQ(item.ProcessKey(k), osUnknown) << k;
  EXPECT_EQ(item.ProcessKey(kRight), osContinue);
  EXPECT_TRUE(item.InEditMode());
  EXPECT_STREQ(item.Value(), "[h]ttp://a.b/");
}

TEST_F(StrItem, CharactersStepThroughTheAllowedOnesAndOkKeepsThem)
{
  cMenuEditStrItem &item = *made;
  Keys(item, { kRight, kUp, kUp, kRight, kDown });
  EXPECT_STREQ(item.Value(), "j[s]tp://a.b/");
  EXPECT_STREQ(buffer, "http://a.b/") << "changed before Ok";
  EXPECT_EQ(item.ProcessKey(kOk), osContinue);
  EXPECT_FALSE(item.InEditMode());
  EXPECT_STREQ(buffer, "jstp://a.b/");
  EXPECT_STREQ(item.Value(), "jstp://a.b/");
}

TEST_F(StrItem, UpAndDownWrapAroundTheAllowedCharacters)
{
  made = Make(".a");
  cMenuEditStrItem &item = *made;
  Keys(item, { kRight, kUp });
  EXPECT_STREQ(item.Value(), "[a]a");
  Keys(item, { kDown, kDown });
  EXPECT_STREQ(item.Value(), "[:]a");
}

TEST_F(StrItem, BackDropsTheEdit)
{
  cMenuEditStrItem &item = *made;
  Keys(item, { kRight, kUp, kRight, kYellow, kYellow });
  EXPECT_STREQ(item.Value(), "i[p]://a.b/");
  EXPECT_EQ(item.ProcessKey(kBack), osContinue);
  EXPECT_FALSE(item.InEditMode());
  EXPECT_STREQ(buffer, "http://a.b/");
  EXPECT_STREQ(item.Value(), "http://a.b/");
}

TEST_F(StrItem, AppendInsertAndDelete)
{
  made = Make("ab");
  cMenuEditStrItem &item = *made;
  Keys(item, { kRight, kRight, kRight });
  EXPECT_STREQ(item.Value(), "ab[ ]");
  Keys(item, { kUp, kUp, kUp });
  EXPECT_STREQ(item.Value(), "ab[c]");
  Keys(item, { kLeft, kLeft, kGreen });
  EXPECT_STREQ(item.Value(), "[a]abc");
  Keys(item, { kRight, kYellow, kOk });
  EXPECT_STREQ(buffer, "abc");
  // Moving past the end adds nothing.
  Keys(item, { kRight, kRight, kRight, kRight, kRight, kRight, kOk });
  EXPECT_STREQ(buffer, "abc");
}

TEST_F(StrItem, TheBufferSizeLimitsTheText)
{
  made = Make("abcdefghijklmn"); // 14 of 15 characters
  cMenuEditStrItem &item = *made;
  item.ProcessKey(kRight);
  for (int i = 0; i < 20; i++)
    item.ProcessKey(kRight);
  EXPECT_STREQ(item.Value(), "abcdefghijklmn[ ]");
  item.ProcessKey(kUp);
  EXPECT_STREQ(item.Value(), "abcdefghijklmn[a]");
  for (int i = 0; i < 5; i++)
    item.ProcessKey(kRight);
  item.ProcessKey(kGreen);
  item.ProcessKey(kUp);
  item.ProcessKey(kOk);
  EXPECT_STREQ(buffer, "abcdefghijklmnb");
  EXPECT_EQ(strlen(buffer), sizeof(buffer) - 1);
}

TEST_F(StrItem, CharactersTheSetLacksStayUnlessEdited)
{
  made = Make("HTTP://A?b=1");
  cMenuEditStrItem &item = *made;
  EXPECT_STREQ(item.Value(), "HTTP://A?b=1");
  Keys(item, { kRight, kOk });
  EXPECT_STREQ(buffer, "HTTP://A?b=1");
  Keys(item, { kRight, kUp, kRight, kDown, kOk });
  EXPECT_STREQ(buffer, "a.TP://A?b=1");
}

TEST_F(StrItem, AnOverlongTextIsCutOnlyWhenEdited)
{
  char small[4] = "abc";
  cMenuEditStrItem shortItem("x", small, 3, UrlChars); // room for two characters
  EXPECT_STREQ(shortItem.Value(), "abc");
  Keys(shortItem, { kRight, kOk });
  EXPECT_STREQ(small, "abc");
  Keys(shortItem, { kRight, kUp, kOk });
  EXPECT_STREQ(small, "bb");
}

TEST_F(StrItem, KeysOtherThanTheEditingOnesAreSwallowedWhileEditing)
{
  cMenuEditStrItem &item = *made;
  item.ProcessKey(kRight);
  for (eKeys k : { kMenu, k5, kRed, kBlue, kInfo })
    EXPECT_EQ(item.ProcessKey(k), osContinue) << k;
  EXPECT_EQ(item.ProcessKey(kNone), osUnknown);
  EXPECT_STREQ(item.Value(), "[h]ttp://a.b/");
}

// --- Saving setup.conf

class SetupSave : public ::testing::Test {
protected:
  std::string dir, file;
  cSetup setup;
  void SetUp() override
  {
    dir = MakeTempDir("vz-save");
    ASSERT_FALSE(dir.empty());
    file = dir + "/setup.conf";
  }
  void TearDown() override { RemoveTree(dir); }
};

TEST_F(SetupSave, KeepsLinesInPlaceAndAppendsNewKeys)
{
  WriteFile(file, "# mine\nOSDLanguage = 1\nvz.mode = 1\n\nodd line\n");
  ASSERT_TRUE(setup.Load(file.c_str()));
  setup.Store("mode", "2", "vz");
  setup.Store("fontSize", "15", "vz");
  ASSERT_TRUE(setup.Save());
  EXPECT_EQ(ReadFile(file), "# mine\nOSDLanguage = 1\nvz.mode = 2\n\nodd line\nvz.fontSize = 15\n");
  EXPECT_NE(access((file + ".new").c_str(), F_OK), 0);
}

TEST_F(SetupSave, KeepsThePermissionBits)
{
  WriteFile(file, "vz.mode = 1\n");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(setup.Load(file.c_str()));
  setup.Store("mode", "0", "vz");
  ASSERT_TRUE(setup.Save());
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SetupSave, ALinkIsFollowed)
{
  std::string real = dir + "/real.conf";
  WriteFile(real, "vz.mode = 1\n");
  ASSERT_EQ(symlink("real.conf", file.c_str()), 0);
  ASSERT_TRUE(setup.Load(file.c_str()));
  setup.Store("mode", "3", "vz");
  ASSERT_TRUE(setup.Save());
  struct stat st;
  ASSERT_EQ(lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(real), "vz.mode = 3\n");
}

TEST_F(SetupSave, AFailedSaveIsReportedAndLeavesTheOldFile)
{
  WriteFile(file, "vz.mode = 1\n");
  ASSERT_TRUE(setup.Load(file.c_str()));
  setup.Store("startURL", std::string(1000, 'u').c_str(), "vz");
  // Writing the new file fails: no file may grow beyond 500 bytes (room
  // enough for the captured message).
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 500;
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ::testing::internal::CaptureStderr();
  bool saved = setup.Save();
  std::string err = ::testing::internal::GetCapturedStderr();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(err, "vdrhost: cannot save " + file + ": " + strerror(EFBIG) + "; the old file stays\n");
  EXPECT_EQ(ReadFile(file), "vz.mode = 1\n");
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{ "setup.conf" }) << "the new file is removed";
}

TEST_F(SetupSave, ADirectoryThatCannotHoldTheFileIsReported)
{
  // A parent that is a file: neither the directory nor the file can be made.
  WriteFile(dir + "/f", "");
  std::string inside = dir + "/f/setup.conf";
  ASSERT_TRUE(setup.Load(inside.c_str()));
  setup.Store("mode", "2", "vz");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(setup.Save());
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "vdrhost: cannot save " + inside + ": " + strerror(ENOTDIR) + "; the old file stays\n");
}

struct tDuplicateCase {
  const char *name;
  const char *file;     // setup.conf before the store of vz.fontSize = 13
  const char *expected; // after the save
};

// Names the case in test output.
[[maybe_unused]] void PrintTo(const tDuplicateCase &Case, std::ostream *Out)
{
  *Out << Case.name;
}

class SetupDuplicates : public SetupSave, public ::testing::WithParamInterface<tDuplicateCase> {};

TEST_P(SetupDuplicates, TheNextStartSeesTheStoredValue)
{
  const tDuplicateCase &c = GetParam();
  WriteFile(file, c.file);
  ASSERT_TRUE(setup.Load(file.c_str()));
  setup.Store("fontSize", "13", "vz");
  ASSERT_TRUE(setup.Save());
  EXPECT_EQ(ReadFile(file), c.expected);
  // What a plugin that takes the last line, in any letter case, would get.
  cSetup next;
  ASSERT_TRUE(next.Load(file.c_str()));
  std::string last;
  for (cSetupLine *l = next.First(); l; l = next.Next(l)) {
    if (l->Plugin() && !strcmp(l->Plugin(), "vz") && l->Name() && !strcasecmp(l->Name(), "fontSize"))
      last = l->Value();
  }
  EXPECT_EQ(last, "13");
}

INSTANTIATE_TEST_SUITE_P(Keys, SetupDuplicates,
                         ::testing::Values(tDuplicateCase{ "Twice", "vz.fontSize = 10\n# x\nvz.fontSize = 12\n",
                                                           "vz.fontSize = 13\n# x\nvz.fontSize = 13\n" },
                                           tDuplicateCase{ "OtherCase",
                                                           "vz.fontSize = 10\nvz.FONTSIZE = 12\nother.fontSize = 9\n",
                                                           "vz.fontSize = 13\nvz.FONTSIZE = 13\nother.fontSize = 9\n" },
                                           tDuplicateCase{ "OnceAppended", "other.fontSize = 9\nfontSize = 8\n",
                                                           "other.fontSize = 9\nfontSize = 8\nvz.fontSize = 13\n" }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SetupSave, TheNewFileHasANameOfItsOwnAndLeavesOtherFilesAlone)
{
  // A hard link at the name an earlier version wrote first.
  std::string other = dir + "/other";
  WriteFile(other, "unrelated\n");
  ASSERT_EQ(link(other.c_str(), (file + ".new").c_str()), 0);
  WriteFile(file, "vz.mode = 1\n");
  ASSERT_TRUE(setup.Load(file.c_str()));
  setup.Store("mode", "2", "vz");
  ASSERT_TRUE(setup.Save());
  EXPECT_EQ(ReadFile(file), "vz.mode = 2\n");
  EXPECT_EQ(ReadFile(other), "unrelated\n");
  EXPECT_EQ(ListDir(dir), (std::vector<std::string>{ "other", "setup.conf", "setup.conf.new" }));
}

TEST_F(SetupSave, WhatKilledSavesLeftGoesAndNothingThatALiveSaveHolds)
{
  WriteFile(file, "vz.mode = 1\n");
  // Saves killed while they write: the file size limit's signal ends them.
  for (int i = 0; i < 3; i++) {
    fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      struct rlimit none = { 0, 0 };
      setrlimit(RLIMIT_CORE, &none);
      cSetup killed;
      killed.Load(file.c_str());
      killed.Store("startURL", std::string(5000, 'u').c_str(), "vz");
      struct rlimit small;
      getrlimit(RLIMIT_FSIZE, &small);
      small.rlim_cur = 1000;
      setrlimit(RLIMIT_FSIZE, &small);
      signal(SIGXFSZ, SIG_DFL);
      killed.Save();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
  }
  ASSERT_GE(ListDir(dir).size(), 2u) << "a killed save left its file";
  // A live save's file, held by its lock, and names that are no save's of
  // this file.
  const std::string live = "setup.conf.L1veAb";
  const std::vector<std::string> others = { "other.conf.Ab12Cd", "setup.conf.Ab-2Cd", "setup.conf.Ab12Cd.x",
                                            "setup.conf.abc" };
  WriteFile(dir + "/" + live, "x");
  for (const std::string &name : others)
    WriteFile(dir + "/" + name, "y");
  int held = open((dir + "/" + live).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ASSERT_TRUE(setup.Load(file.c_str()));
  setup.Store("mode", "2", "vz");
  bool saved = setup.Save();
  close(held);
  ASSERT_TRUE(saved);
  EXPECT_EQ(ReadFile(file), "vz.mode = 2\n");
  std::vector<std::string> expected = others;
  expected.push_back("setup.conf");
  expected.push_back(live);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListDir(dir), expected);
}

// A path in place of setup.conf that cannot be read as a file.
struct tUnreadableCase {
  const char *name;
  void (*make)(const std::string &Dir, const std::string &File);
  const char *reason; // in the message; null: the system's text of EACCES
  bool asUser;        // run as an ordinary user, for whom the file is unreadable
};

// Names the case in test output.
[[maybe_unused]] void PrintTo(const tUnreadableCase &Case, std::ostream *Out)
{
  *Out << Case.name;
}

void MakeLoop(const std::string &, const std::string &File)
{
  ASSERT_EQ(symlink("setup.conf", File.c_str()), 0);
}
void MakeDirectory(const std::string &, const std::string &File)
{
  ASSERT_EQ(mkdir(File.c_str(), 0755), 0);
}
void MakeFifo(const std::string &, const std::string &File)
{
  ASSERT_EQ(mkfifo(File.c_str(), 0644), 0);
}
void MakeZeroLink(const std::string &, const std::string &File)
{
  ASSERT_EQ(symlink("/dev/zero", File.c_str()), 0);
}
void MakeNoPermission(const std::string &Dir, const std::string &File)
{
  std::ofstream(File) << "# mine\nvz.mode = 1\n";
  ASSERT_EQ(chmod(File.c_str(), 0200), 0);
  ASSERT_EQ(chmod(Dir.c_str(), 0777), 0);
}

// The type and content of what stands at Path, without following a link.
std::string Describe(const std::string &Path)
{
  struct stat st;
  if (lstat(Path.c_str(), &st) != 0)
    return "missing";
  if (S_ISLNK(st.st_mode)) {
    char target[256] = {};
    return std::string("link to ") + (readlink(Path.c_str(), target, sizeof(target) - 1) > 0 ? target : "?");
  }
  if (S_ISDIR(st.st_mode))
    return "directory";
  if (S_ISFIFO(st.st_mode))
    return "fifo";
  std::ifstream f(Path);
  std::stringstream s;
  s << f.rdbuf();
  return "file " + s.str();
}

class SetupUnreadable : public SetupSave, public ::testing::WithParamInterface<tUnreadableCase> {};

TEST_P(SetupUnreadable, IsReportedAndNeverReplaced)
{
  const tUnreadableCase &c = GetParam();
  c.make(dir, file);
  std::string before = Describe(file);
  // Load, store and save in a child, as an ordinary user where asked; its
  // standard error comes back through a file.
  std::string errFile = dir + "/err";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (c.asUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      _exit(10);
    if (!freopen(errFile.c_str(), "w", stderr))
      _exit(11);
    cSetup mine;
    bool loaded = mine.Load(file.c_str());
    bool empty = !mine.First();
    mine.Store("mode", "2", "vz");
    bool saved = mine.Save();
    fflush(stderr);
    _exit(loaded ? 12 : saved ? 13 : !empty ? 14 : mine.First() ? 0 : 15);
  }
  // A FIFO or an endless device must not hang the test: the child gets 20 s.
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 2000 && (done = waitpid(pid, &status, WNOHANG)) == 0; i++)
    usleep(10000);
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    unlink(errFile.c_str());
    FAIL() << "Load or Save hangs";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "12: loaded, 13: saved, 14: lines were read, 15: nothing stored";
  std::string reason = c.reason ? c.reason : strerror(EACCES);
  std::string err = ReadFile(errFile);
  EXPECT_EQ(err, "vdrhost: cannot read " + file + ": " + reason +
                   "; going on without stored settings\n"
                   "vdrhost: not saving " +
                   file + ": it could not be read at the start; the settings stay in memory only\n");
  EXPECT_EQ(Describe(file), before);
  unlink(errFile.c_str());
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{ "setup.conf" });
}

INSTANTIATE_TEST_SUITE_P(
  Kinds, SetupUnreadable,
  ::testing::Values(tUnreadableCase{ "NoReadPermission", MakeNoPermission, nullptr, true },
                    tUnreadableCase{ "LinkLoop", MakeLoop, "Too many levels of symbolic links", false },
                    tUnreadableCase{ "Directory", MakeDirectory, "a directory, not a file", false },
                    tUnreadableCase{ "Fifo", MakeFifo, "not a regular file", false },
                    tUnreadableCase{ "LinkToDevZero", MakeZeroLink, "not a regular file", false }),
  [](const auto &info) { return std::string(info.param.name); });

TEST_F(SetupSave, GarbageIsQuotedAsAShortPrintableExcerpt)
{
  std::string huge(100000, 'g');
  std::string binary = std::string("\x01\x7f\xff\x1b[2J", 7) + "x";
  WriteFile(file, huge + "\n" + binary + "\n");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(setup.Load(file.c_str()));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "vdrhost: " + file + ":1: not a setting, kept as it is: " + std::string(40, 'g') +
                   "...\n"
                   "vdrhost: " +
                   file + ":2: not a setting, kept as it is: \\x01\\x7f\\xff\\x1b[2Jx\n");
  // And kept whole.
  setup.Store("mode", "2", "vz");
  ASSERT_TRUE(setup.Save());
  EXPECT_EQ(ReadFile(file), huge + "\n" + binary + "\nvz.mode = 2\n");
}

TEST_F(SetupSave, AMissingFileIsMadeAtTheFirstSave)
{
  std::string deep = dir + "/a/b/setup.conf";
  ASSERT_TRUE(setup.Load(deep.c_str()));
  setup.Store("mode", "2", "vz");
  ASSERT_TRUE(setup.Save());
  EXPECT_EQ(ReadFile(deep), "vz.mode = 2\n");
}

// --- Running commands

TEST(SystemExec, AShellThatCannotRunTheCommandIsReportedWithItsStatus)
{
  // One argument beyond the kernel's limit for a single argument: /bin/sh
  // cannot even be started with it.
  std::string tooLong = "true " + std::string(200000, 'x');
  ::testing::internal::CaptureStderr();
  int result = SystemExec(tooLong.c_str());
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 127);
  EXPECT_EQ(err, std::string("vdrhost: /bin/sh could not run the command: ") + strerror(E2BIG) + " (status 127)\n");
  // A shell that runs reports for itself; the host adds nothing.
  ::testing::internal::CaptureStderr();
  result = SystemExec("exit 3");
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 3);
  EXPECT_EQ(err, "");
}

} // namespace
