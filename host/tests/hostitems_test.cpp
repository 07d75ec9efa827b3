// SPDX-License-Identifier: GPL-2.0-or-later
// The host layer's edit items as a user drives them, as VDR 1.4.7's do, and
// the saving of setup.conf.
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

#include "host/osdbuttons.h"
#include "sysconfig/replace.h"
#include "testsupport/testsupport.h"

namespace {

// Hands Keys to Item one after another; the state of the last.
eOSState Keys(cOsdItem &Item, std::initializer_list<int> Keys)
{
  // An empty key list runs no step and returns osUnknown. The states of the earlier keys are
  // dropped, so a test that cares about them has to call ProcessKey itself.
  eOSState state = osUnknown;
  for (int k : Keys)
    state = Item.ProcessKey(eKeys(k));
  return state;
}

// --- OSD objects

TEST(OsdObjects, AMenuIsAMenuAndDrawsItselfWhenShown)
{
  cOsdObject plain;
  // A bare cOsdObject must say it is no menu, and Show on it must be harmless.
  EXPECT_FALSE(plain.IsMenu());
  plain.Show();
  cOsdMenu menu("page");
  cOsdObject &object = menu;
  EXPECT_TRUE(object.IsMenu());
  // The count is compared with its earlier value, so the test asks for exactly one more drawing
  // from Show whatever the constructor may have drawn.
  int before = menu.Displays();
  object.Show();
  EXPECT_EQ(menu.Displays(), before + 1);
}

// --- Numbers

struct tIntCase {
  // The suite's last argument turns this into part of the test name, so it must be unique within
  // the table and hold only letters, digits and underscores.
  const char *name;
  // start may lie outside min to max on purpose: the constructor must bring it to the nearer bound
  // before the first key.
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

// The fixture adds nothing of its own. It ties the table's type to the suite, so that TEST_P can
// fetch one case through GetParam.
class IntItem : public ::testing::TestWithParam<tIntCase> {};

TEST_P(IntItem, KeysAsAUserPressesThem)
{
  const tIntCase &c = GetParam();
  int value = c.start;
  // The item gets a pointer to value and writes through it while keys come, with no Ok needed.
  // That is why value itself is compared below, beside the text shown. The item must not outlive
  // value.
  cMenuEditIntItem item("font size", &value, c.min, c.max);
  for (int k : c.keys)
    item.ProcessKey(eKeys(k));
  EXPECT_EQ(value, c.value);
  EXPECT_STREQ(item.Value(), c.shown);
}

// k_Repeat is or-ed into the key code and marks a held key. The table needs both forms because a
// single press wraps at a bound while a held key stops there.
const int R = kRight, L = kLeft, Rr = kRight | k_Repeat, Lr = kLeft | k_Repeat;

// A typed digit makes the value ten times itself plus the digit, and is refused when that passes
// the maximum. In 1 to 100 the keys 5, 0, 0, 7 give 5 and 50, then 500 and 507 are refused and 50
// stays. A number below the minimum has to be allowed while typing, since 15 in 8 to 20 is reached
// through 1; another key such as Down or Ok then raises it to 8. Right from a typed 1 is refused
// because 2 is still below 8.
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
    tIntCase{ "ThreeDigits", 75, 1, 100, { k1, k0, k0 }, 100, "100" },
    tIntCase{ "ADigitBelowMinIsKeptWhileTyping", 14, 8, 20, { k1 }, 1, "1" },
    tIntCase{ "ALeadingZero", 14, 8, 20, { k0, k9 }, 9, "9" },
    tIntCase{ "ADigitThatWouldPassMaxIsRefused", 14, 8, 20, { k2, k5 }, 2, "2" },
    tIntCase{ "AThirdDigitPastMaxIsRefused", 14, 8, 20, { k1, k5, k2 }, 15, "15" },
    tIntCase{ "RefusedDigitsDoNotBeginANewNumber", 14, 1, 100, { k5, k0, k0, k7 }, 50, "50" },
    tIntCase{ "DigitsPastTheIntRangeAreRefused",
              0,
              0,
              INT_MAX,
              { k9, k9, k9, k9, k9, k9, k9, k9, k9, k9 },
              999999999,
              "999999999" },
    tIntCase{ "AnotherKeyBringsATypedNumberUpToMin", 14, 8, 20, { k1, kDown }, 8, "8" },
    tIntCase{ "OkAfterARefusedDigitBringsTheNumberUpToMin", 14, 8, 20, { k2, k5, kOk }, 8, "8" },
    tIntCase{ "LeftOrRightMakesTheNextDigitBeginANumber", 14, 8, 20, { k9, R, k1, k2 }, 12, "12" },
    tIntCase{ "NoKeyDoesNotEndTyping", 14, 8, 20, { k1, kNone, k2 }, 12, "12" },
    tIntCase{ "LeftFromATypedNumberBelowMinWrapsToMax", 14, 8, 20, { k1, L }, 20, "20" },
    tIntCase{ "RightFromATypedNumberBelowMinIsRefused", 14, 8, 20, { k1, R }, 1, "1" },
    tIntCase{ "HeldLeftFromATypedNumberBelowMinIsRefused", 14, 8, 20, { k1, Lr }, 1, "1" },
    tIntCase{ "AValueAboveTheRangeIsBroughtToMaxWhenMade", 30, 8, 20, {}, 20, "20" },
    tIntCase{ "AValueBelowTheRangeIsBroughtToMinWhenMade", -5, 8, 20, {}, 8, "8" },
    tIntCase{ "ABroughtValueStepsFromTheBound", 99, 8, 20, { L }, 19, "19" }),
  [](const auto &test) { return std::string(test.param.name); });

// osContinue tells the menu that the key is used up, osUnknown that the menu may act on it, such
// as moving the cursor. kNone is still the item's own while a number is being typed.
TEST(IntItemStates, HandledKeysContinueOthersAreLeftToTheMenu)
{
  int value = 14;
  cMenuEditIntItem item("font size", &value, 8, 20);
  EXPECT_EQ(item.ProcessKey(kLeft), osContinue);
  EXPECT_EQ(item.ProcessKey(k3), osContinue);
  EXPECT_EQ(item.ProcessKey(kNone), osContinue);
  EXPECT_EQ(value, 3) << "typed below the range";
  // These keys are left to the menu, yet they also end the typing: the 3 that was below the range
  // has become 8 by the time the text is checked.
  for (eKeys k : { kUp, kDown, kOk, kBack, kRed })
    EXPECT_EQ(item.ProcessKey(k), osUnknown) << k;
  EXPECT_STREQ(item.Text(), "font size:\t8");
}

TEST(IntItemStates, BoundTextsAtTheBounds)
{
  int value = 0;
  // The two texts stand in for the numbers at the bounds, 0 and 10. Left from "off" wraps to 10,
  // shown as "max", and the next Left gives a plain 9.
  cMenuEditIntItem item("delay", &value, 0, 10, "off", "max");
  EXPECT_STREQ(item.Value(), "off");
  item.ProcessKey(kLeft);
  EXPECT_STREQ(item.Value(), "max");
  item.ProcessKey(kLeft);
  EXPECT_STREQ(item.Value(), "9");
}

TEST(IntItemStates, TheNextDigitBeginsANewNumberOnceTheCursorHasLeftTheItem)
{
  // Both numbers are declared before the menu, so they are destroyed after it. The items write
  // through pointers to them, which must stay valid as long as the menu lives.
  int a = 14, b = 14;
  cOsdMenu menu("page");
  menu.Add(new cMenuEditIntItem("a", &a, 8, 20));
  menu.Add(new cMenuEditIntItem("b", &b, 8, 20));
  for (eKeys k : { k1, k5, k2 })
    menu.ProcessKey(k);
  // The keys make 1, then 15, and 152 is refused. Typing is still open at this point, so a further
  // digit would be appended to 15 as well.
  EXPECT_EQ(a, 15) << "152 is past the range";
  // Down and Up leave the item and come back without changing a value. Were typing still open, the
  // following 2 would make 152 and be refused, and a would stay 15.
  menu.ProcessKey(kDown);
  menu.ProcessKey(kUp);
  menu.ProcessKey(k2);
  EXPECT_EQ(a, 2) << "a new number after coming back";
  // Moving away brings the number below the range up to the minimum.
  menu.ProcessKey(kDown);
  // The typed 2 is raised to 8 by the same key that moves the cursor to the second item. That item
  // must not take the key as a change of its own number.
  EXPECT_EQ(a, 8);
  EXPECT_EQ(menu.Current(), 1);
  EXPECT_EQ(b, 14);
}

// --- Lists

const char *const Texts[] = { "one", "two", "three" };

// One key given to a list item: what it returns and the text shown after it.
struct tStraStep {
  // An int rather than eKeys, because a held key is a key code or-ed with k_Repeat. The test casts
  // it back when it calls ProcessKey.
  int key;
  eOSState state;
  const char *shown;
};

// A list item made on an index and driven by keys.
struct tStraCase {
  const char *name;
  int start;                    // the caller's index before the item is made
  int count;                    // how many of Texts the list holds
  // Differs from start when start lies outside the list: with three texts, 7 becomes 2 and -1
  // becomes 0.
  int made;                     // the index once the item is made
  const char *madeShown;        // the text shown then
  std::vector<tStraStep> steps; // the keys, in order
  int value;                    // the index after the keys
};

// gtest prints a case by its name.
[[maybe_unused]] void PrintTo(const tStraCase &Case, std::ostream *Out)
{
  *Out << Case.name;
}

// Cases of this suite check state and text after each key, unlike IntItem, which looks only at the
// end result.
class StraItem : public ::testing::TestWithParam<tStraCase> {};

TEST_P(StraItem, KeysAsAUserPressesThem)
{
  const tStraCase &c = GetParam();
  int value = c.start;
  // An empty list comes with a null text array, so the item must show its "?" without reading a
  // text.
  cMenuEditStraItem item("Mode", &value, c.count, c.count ? Texts : nullptr);
  // The caller's index is already corrected by the constructor, before a key arrives. Code that
  // makes such an item must expect its variable to change even if the user touches nothing.
  EXPECT_EQ(value, c.made);
  EXPECT_STREQ(item.Value(), c.madeShown);
  EXPECT_EQ(item.Text(), std::string("Mode:\t") + c.madeShown);
  for (size_t i = 0; i < c.steps.size(); i++) {
    // The key's position in the case is printed on failure, since a case may give the same key
    // several times, as the held Right does.
    EXPECT_EQ(item.ProcessKey(eKeys(c.steps[i].key)), c.steps[i].state) << "key " << i;
    EXPECT_STREQ(item.Value(), c.steps[i].shown) << "after key " << i;
  }
  EXPECT_EQ(value, c.value);
}

// Short only to keep the table's steps readable; most steps expect this state.
const eOSState C = osContinue;

// Digits count from zero, so 2 chooses "three" and 1 chooses "two". They are joined as in a number
// item: 2 then 1 makes 21, past the last index, so 2 stays. A refused digit does not leave the
// next one free to begin a number: from "three", 9 and then 1 still show "three". A single Right
// or Left wraps round the list, while a held Right rests on the last text.
INSTANTIATE_TEST_SUITE_P(
  Keys, StraItem,
  ::testing::Values(
    tStraCase{ "StepsThroughTheTextsAndWraps",
               0,
               3,
               0,
               "one",
               { { R, C, "two" },
                 { R, C, "three" },
                 { R, C, "one" },
                 { L, C, "three" },
                 { Rr, C, "three" },
                 { Rr, C, "three" },
                 { Rr, C, "three" } },
               2 },
    // A digit chooses the text of its number.
    tStraCase{ "DigitTwo", 0, 3, 0, "one", { { k2, C, "three" } }, 2 },
    tStraCase{ "DigitOne", 0, 3, 0, "one", { { k1, C, "two" } }, 1 },
    tStraCase{ "DigitZero", 1, 3, 1, "two", { { k0, C, "one" } }, 0 },
    tStraCase{ "ADigitPastTheListIsRefused", 0, 3, 0, "one", { { k5, C, "one" } }, 0 },
    tStraCase{ "TwoDigitsPastTheListKeepTheFirst", 0, 3, 0, "one", { { k2, C, "three" }, { k1, C, "three" } }, 2 },
    tStraCase{ "ALeadingZero", 0, 3, 0, "one", { { k0, C, "one" }, { k2, C, "three" } }, 2 },
    tStraCase{ "RightBetweenDigits", 0, 3, 0, "one", { { k2, C, "three" }, { R, C, "one" }, { k1, C, "two" } }, 1 },
    tStraCase{ "ARefusedDigitThenAnother", 2, 3, 2, "three", { { k9, C, "three" }, { k1, C, "three" } }, 2 },
    tStraCase{ "AHeldDigit", 1, 3, 1, "two", { { k1 | k_Repeat, C, "two" } }, 1 },
    // An index outside the list is brought into it when the item is made;
    // Ok is left to the menu.
    tStraCase{ "AboveTheList", 3, 3, 2, "three", { { kOk, osUnknown, "three" }, { L, C, "two" } }, 1 },
    tStraCase{ "FarAboveTheList", 7, 3, 2, "three", { { kOk, osUnknown, "three" }, { L, C, "two" } }, 1 },
    tStraCase{ "AtTheTopOfTheIntRange", INT_MAX, 3, 2, "three", { { kOk, osUnknown, "three" }, { L, C, "two" } }, 1 },
    tStraCase{ "BelowTheList", -1, 3, 0, "one", { { kOk, osUnknown, "one" }, { L, C, "three" } }, 2 },
    tStraCase{ "AtTheBottomOfTheIntRange", INT_MIN, 3, 0, "one", { { kOk, osUnknown, "one" }, { L, C, "three" } }, 2 },
    // An empty list's range is 0 to -1: the index is brought to -1, and no
    // key finds a text.
    tStraCase{
      "AnEmptyListShowsNoText", 0, 0, -1, "?", { { R, C, "?" }, { L, C, "?" }, { Rr, C, "?" }, { k0, C, "?" } }, -1 }),
  [](const auto &test) { return std::string(test.param.name); });

// --- Texts

const char *const UrlChars = "abcdefghijklmnopqrstuvwxyz0123456789-_/:.";

// In shown, brackets mark the cursor: "[h]ttp" stands on the h, and "[]ab" is an insertion point
// before the a. The brackets belong to the display and never reach buffer, so the two texts are
// compared separately.
struct tStrCase {
  const char *name;
  const char *start;
  std::vector<int> keys;
  const char *shown;  // the value as the item shows it after the keys
  const char *buffer; // the caller's buffer after the keys
};

// gtest finds this overload through the argument's namespace and would otherwise print the raw
// bytes of the struct. The attribute keeps the compiler quiet if nothing calls the function.
[[maybe_unused]] void PrintTo(const tStrCase &Case, std::ostream *Out)
{
  *Out << Case.name;
}

class StrItemKeys : public ::testing::TestWithParam<tStrCase> {};

TEST_P(StrItemKeys, EditInTheCallersBuffer)
{
  const tStrCase &c = GetParam();
  // Room for 15 characters and the terminating zero. The strcpy below checks nothing, so a start
  // text in the table must not be longer than that.
  char buffer[16];
  strcpy(buffer, c.start);
  cMenuEditStrItem item("start URL", buffer, int(sizeof(buffer)), UrlChars);
  // Keys in this table must be ones that the item takes for itself. A key that is left to the menu
  // would fail here, whatever the text looks like afterwards.
  for (int k : c.keys)
    EXPECT_EQ(item.ProcessKey(eKeys(k)), osContinue) << k;
  EXPECT_STREQ(item.Value(), c.shown);
  // Edits land in the caller's buffer at once, not at Ok. Many cases stop in the middle of editing
  // and still expect the changed text here; Back has to restore the old text for the same reason.
  EXPECT_STREQ(buffer, c.buffer);
  // The colour key texts are shared state outside the item, and a case may end while editing with
  // them set. Clearing them keeps one case from showing in the next test.
  cOsdButtons::Clear();
}

// Plain int copies of the key codes, so that they fit the table's vector of int beside values with
// k_Repeat.
const int Up = kUp, Down = kDown, Ok = kOk, Back = kBack, Red = kRed, Green = kGreen, Yellow = kYellow;

// Up and Down walk through UrlChars in its own order and wrap. From h two Ups give j; its last
// characters are slash, colon and dot, so Down from a gives a dot. A blank counts as a, hence Up
// on it gives b. The 2 key runs through a, b, c, 2 and back to a while it is pressed again;
// another digit first moves the cursor on. Two Rights past "ab" add two blanks, more add none, and
// Ok removes them. Letters outside the set stay as they are until edited.
INSTANTIATE_TEST_SUITE_P(
  Keys, StrItemKeys,
  ::testing::Values(
    tStrCase{ "RightBeginsEditingAtTheFirstCharacter", "http://a.b/", { R }, "[h]ttp://a.b/", "http://a.b/" },
    tStrCase{ "UpAndDownStepThroughTheAllowedCharacters",
              "http://a.b/",
              { R, Up, Up, R, Down },
              "j[s]tp://a.b/",
              "jstp://a.b/" },
    tStrCase{ "OkEndsEditing", "http://a.b/", { R, Up, Ok }, "ittp://a.b/", "ittp://a.b/" },
    tStrCase{ "BackPutsTheTextBack", "http://a.b/", { R, Up, R, Yellow, Yellow, Back }, "http://a.b/", "http://a.b/" },
    tStrCase{ "UpAndDownWrapAround", ".a", { R, Up, Down, Down }, "[:]a", ":a" },
    tStrCase{ "RightPastTheEndAddsABlank", "ab", { R, R, R }, "ab[ ]", "ab " },
    tStrCase{ "ABlankCountsAsTheFirstAllowedCharacterUp", "ab", { R, R, R, Up }, "ab[b]", "abb" },
    tStrCase{ "ABlankCountsAsTheFirstAllowedCharacterDown", "ab", { R, R, R, Down }, "ab[.]", "ab." },
    tStrCase{ "AtMostTwoBlanksAtTheEnd", "ab", { R, R, R, R, R, R }, "ab [ ]", "ab  " },
    tStrCase{ "OkDropsTheBlanksAtTheEnd", "ab", { R, R, R, R, Ok }, "ab", "ab" },
    tStrCase{ "GreenInsertsBeforeTheCursor", "ab", { R, Green }, "[]ab", "ab" },
    tStrCase{ "UpWhileInsertingAddsACharacter", "ab", { R, Green, Up }, "[b]ab", "bab" },
    tStrCase{ "GreenAgainOverwrites", "ab", { R, Green, Green, Up }, "[b]b", "bb" },
    tStrCase{ "LeftAfterAnInsertedCharacterStaysBeforeTheNext", "ab", { R, R, Green, Up, L }, "a[]bb", "abb" },
    tStrCase{ "YellowDeletesTheCharacterAtTheCursor", "abc", { R, R, Yellow }, "a[c]", "ac" },
    tStrCase{ "YellowOnTheLastCharacterMovesBack", "abc", { R, R, R, Yellow }, "a[b]", "ab" },
    tStrCase{ "YellowWhileInsertingBlanksTheLastCharacter", "abc", { R, R, R, Green, Yellow }, "ab[] ", "ab " },
    tStrCase{ "YellowOnTheOnlyCharacterLeavesNothing", "a", { R, Yellow, Ok }, "", "" },
    tStrCase{ "RedTogglesUpperCase", "http", { R, Red }, "[H]ttp", "Http" },
    tStrCase{ "RedTwiceLowerCase", "http", { R, Red, Red }, "[h]ttp", "http" },
    tStrCase{ "UpInUpperCase", "http", { R, Red, Up }, "[I]ttp", "Ittp" },
    tStrCase{
      "TheCaseFollowsTheLetterUnderTheCursor", "HTTP://A?b=1", { R, Up, R, Down, Ok }, "ISTP://A?b=1", "ISTP://A?b=1" },
    tStrCase{ "CharactersTheSetLacksStayUnlessEdited", "HTTP://A?b=1", { R, Ok }, "HTTP://A?b=1", "HTTP://A?b=1" },
    tStrCase{ "ADigitTypesTheFirstLetterOfItsGroup", "http", { R, k2 }, "[a]ttp", "attp" },
    tStrCase{ "TheSameDigitAgainTakesTheNextLetter", "http", { R, k2, k2 }, "[b]ttp", "bttp" },
    tStrCase{ "TheDigitItselfAfterTheLetters", "http", { R, k2, k2, k2, k2 }, "[2]ttp", "2ttp" },
    tStrCase{ "TheLettersOfADigitWrapAround", "http", { R, k2, k2, k2, k2, k2 }, "[a]ttp", "attp" },
    tStrCase{ "AnotherDigitMovesOn", "http", { R, k2, k3 }, "a[d]tp", "adtp" },
    tStrCase{ "AHeldDigitTypesToo", "http", { R, k2, k2 | k_Repeat }, "[b]ttp", "bttp" },
    tStrCase{ "OnlyAllowedCharactersAreTyped", "http", { R, k1, k1, k1 }, "[/]ttp", "/ttp" },
    tStrCase{ "NoBlankFromZeroWhenTheSetHasNone", "http", { R, k0 }, "[0]ttp", "0ttp" },
    tStrCase{ "RightAfterADigitMovesOnOnce", "http", { R, k2, R, k2 }, "a[a]tp", "aatp" },
    tStrCase{ "DigitsInUpperCase", "http", { R, Red, k2 }, "[A]ttp", "Attp" },
    tStrCase{ "DigitsWhileInsertingAddOneCharacter", "http", { R, Green, k2, k2 }, "[b]http", "bhttp" },
    tStrCase{ "LeftWhenNotEditingChangesNothing", "http", { L }, "http", "http" }),
  [](const auto &info) { return std::string(info.param.name); });

// For tests that need more than a list of keys: the item's states, its size limits and the colour
// keys. Each test gets a fresh buffer and a fresh item on it.
class StrItem : public ::testing::Test {
protected:
  char buffer[16] = "http://a.b/";
  // Members are initialised in the order they are declared, so buffer must stand above this line:
  // Make reads it and hands its address to the item.
  std::unique_ptr<cMenuEditStrItem> made = Make(buffer);
  // A new item on the buffer, which first gets Text.
  std::unique_ptr<cMenuEditStrItem> Make(const char *Text)
  {
    // The initialiser passes buffer itself, and strcpy onto its own source is undefined. Any other
    // text must fit in 15 characters.
    if (Text != buffer)
      strcpy(buffer, Text);
    return std::make_unique<cMenuEditStrItem>("start URL", buffer, int(sizeof(buffer)), UrlChars);
  }
  // Cleared before as well as after, since a test outside this fixture may have left texts behind
  // and several tests here begin by expecting none.
  void SetUp() override { cOsdButtons::Clear(); }
  void TearDown() override { cOsdButtons::Clear(); }
  // The texts of the four colour keys.
  static std::vector<std::string> Buttons()
  {
    // A key without a text gives an empty string, so the vectors compared in the tests always have
    // four entries, in the order red, green, yellow, blue.
    return { cOsdButtons::Text(obRed), cOsdButtons::Text(obGreen), cOsdButtons::Text(obYellow),
             cOsdButtons::Text(obBlue) };
  }
};

TEST_F(StrItem, KeysLeftToTheMenuBeforeEditing)
{
  cMenuEditStrItem &item = *made;
  EXPECT_STREQ(item.Text(), "start URL:\thttp://a.b/");
  // Right and Left are missing from the list on purpose: Right begins editing, and the table above
  // shows Left being taken by the item even though it changes nothing.
  for (eKeys k : { kUp, kDown, kOk, kBack, k1, kNone, kRed, kGreen, kYellow, kBlue, kMenu })
    EXPECT_EQ(item.ProcessKey(k), osUnknown) << k;
  EXPECT_FALSE(item.InEditMode());
  EXPECT_STREQ(item.Text(), "start URL:\thttp://a.b/");
  EXPECT_STREQ(buffer, "http://a.b/");
}

TEST_F(StrItem, WhileEditingKeysOtherThanTheItemsAreLeftToTheMenu)
{
  cMenuEditStrItem &item = *made;
  item.ProcessKey(kRight);
  // The held forms of Ok, Back, Red and Green do not act as the single keys do. A held Ok or Back
  // must not end the editing, which the check of InEditMode below confirms.
  for (int k : { int(kMenu), int(kInfo), kOk | k_Repeat, kBack | k_Repeat, kRed | k_Repeat, kGreen | k_Repeat })
    EXPECT_EQ(item.ProcessKey(eKeys(k)), osUnknown) << k;
  EXPECT_EQ(item.ProcessKey(kNone), osUnknown) << "no letter waits";
  // Blue has no function while editing, but the item still swallows it. Otherwise the menu could
  // act on its own blue key in the middle of a text.
  for (int k : { int(kBlue), kBlue | k_Repeat })
    EXPECT_EQ(item.ProcessKey(eKeys(k)), osContinue) << "taken while editing";
  EXPECT_TRUE(item.InEditMode());
  EXPECT_STREQ(item.Value(), "[h]ttp://a.b/");
}

TEST_F(StrItem, TheBufferSizeLimitsTheText)
{
  // With one place left, only one blank can be added at the end instead of the usual two. The
  // twenty further Rights must all stop on it.
  made = Make("abcdefghijklmn"); // 14 of 15 characters
  cMenuEditStrItem &item = *made;
  item.ProcessKey(kRight);
  for (int i = 0; i < 20; i++)
    item.ProcessKey(kRight);
  EXPECT_STREQ(item.Value(), "abcdefghijklmn[ ]");
  // The blank turns into b, which is the fifteenth character. The buffer is now full, and the
  // Rights that follow have no place left to add another blank.
  item.ProcessKey(kUp);
  EXPECT_STREQ(item.Value(), "abcdefghijklmn[b]");
  for (int i = 0; i < 5; i++)
    item.ProcessKey(kRight);
  // Inserting into a full buffer overwrites.
  Keys(item, { kGreen, kUp, kGreen, k2, kOk });
  // The fourteen letters before the cursor are untouched and the last one is the a typed with 2.
  // Had an insert gone through, a letter would have been pushed over the end of the buffer.
  EXPECT_STREQ(buffer, "abcdefghijklmna");
  EXPECT_EQ(strlen(buffer), sizeof(buffer) - 1);
}

TEST_F(StrItem, AnOverlongTextIsKeptWhole)
{
  char small[4] = "abc";
  // The size given is 3 although the array holds 4, so the text is longer than the item may write.
  // It must be neither cut when the item is made nor by a later Ok.
  cMenuEditStrItem shortItem("x", small, 3, UrlChars); // room for two characters
  EXPECT_STREQ(shortItem.Value(), "abc");
  Keys(shortItem, { kRight, kOk });
  EXPECT_STREQ(small, "abc");
  Keys(shortItem, { kRight, kUp, kOk });
  // Up changes the first a to b, and the third character survives although it lies beyond the size
  // given.
  EXPECT_STREQ(small, "bbc");
  Keys(shortItem, { kRight, kRight, kRight, kGreen, kUp, kOk });
  // Three Rights get no further than the second character, the last one within the size. Inserting
  // finds no room and overwrites, so Up turns that b into c: "bbc" becomes "bcc".
  EXPECT_STREQ(small, "bcc");
}

TEST_F(StrItem, TheColourKeysShowWhileEditing)
{
  cMenuEditStrItem &item = *made;
  EXPECT_FALSE(cOsdButtons::Any());
  item.ProcessKey(kRight);
  EXPECT_EQ(Buttons(), (std::vector<std::string>{ "ABC/abc", "Insert", "Delete", "" }));
  item.ProcessKey(kGreen);
  EXPECT_EQ(Buttons(), (std::vector<std::string>{ "ABC/abc", "Overwrite", "Delete", "" }));
  item.ProcessKey(kUp);
  EXPECT_EQ(cOsdButtons::Text(obGreen), "Overwrite");
  item.ProcessKey(kOk);
  EXPECT_FALSE(cOsdButtons::Any());
  // Editing starts a second time on the same item. The insert mode chosen before Ok is kept, which
  // the green key's text has to show from the start.
  item.ProcessKey(kRight);
  EXPECT_EQ(cOsdButtons::Text(obGreen), "Overwrite") << "the item stays in insert mode";
  item.ProcessKey(kBack);
  EXPECT_FALSE(cOsdButtons::Any());
}

// A menu with colour keys of its own.
class cHelpMenu : public cOsdMenu {
public:
  // Green and yellow get null and are expected as empty texts. Only red and blue can therefore
  // show whether the menu's keys or the item's are in place.
  cHelpMenu() : cOsdMenu("page") { SetHelp("Red", nullptr, nullptr, "Blue"); }
};

TEST_F(StrItem, TheMenuShowsItsOwnKeysWhenItIsDrawn)
{
  auto menu = std::make_unique<cHelpMenu>();
  char text[16] = "ab";
  menu->Add(new cMenuEditStrItem("start URL", text, int(sizeof(text)), UrlChars));
  menu->Display();
  EXPECT_EQ(Buttons(), (std::vector<std::string>{ "Red", "", "", "Blue" }));
  // The item replaces the whole set, so the menu's "Blue" disappears too instead of standing
  // beside the item's three keys.
  menu->ProcessKey(kRight);
  EXPECT_EQ(Buttons(), (std::vector<std::string>{ "ABC/abc", "Insert", "Delete", "" }));
  menu->ProcessKey(kUp);
  EXPECT_EQ(cOsdButtons::Text(obRed), "ABC/abc") << "a key of the item's leaves the keys alone";
  menu->ProcessKey(kOk);
  EXPECT_FALSE(cOsdButtons::Any()) << "the item's end of editing shows no keys";
  // The menu's own texts come back only with a drawing. Ending the edit clears the item's keys but
  // does not restore what was there before.
  menu->Display();
  EXPECT_EQ(Buttons(), (std::vector<std::string>{ "Red", "", "", "Blue" }));
  menu.reset();
  EXPECT_FALSE(cOsdButtons::Any()) << "the keys go with the last menu";
}

TEST_F(StrItem, ATypedLetterIsCompleteAfterAPause)
{
  cMenuEditStrItem &item = *made;
  // The 2 types an a that is still open: another 2 within the pause would turn it into b.
  Keys(item, { kRight, k2 });
  EXPECT_EQ(item.ProcessKey(kNone), osUnknown);
  EXPECT_STREQ(item.Value(), "[a]ttp://a.b/") << "too early";
  // Must be longer than the item's pause, after which a letter counts as done. The item notices
  // the time only at the next key, so the kNone that follows is what moves the cursor.
  cCondWait::SleepMs(1600);
  EXPECT_EQ(item.ProcessKey(kNone), osContinue);
  EXPECT_STREQ(item.Value(), "a[t]tp://a.b/");
  EXPECT_EQ(item.ProcessKey(kNone), osUnknown) << "only once";
  item.ProcessKey(k2);
  EXPECT_STREQ(item.Value(), "a[a]tp://a.b/") << "the same digit begins the next letter";
}

// --- Saving setup.conf

class SetupSave : public ::testing::Test {
protected:
  std::string dir, file;
  // New for each test, so no setting stored by one test is seen by another.
  cSetup setup;
  void SetUp() override
  {
    // An empty string means that no directory could be made. A failed ASSERT in SetUp keeps gtest
    // from running the test body, which would otherwise work on "/setup.conf".
    dir = MakeTempDir("vz-save");
    ASSERT_FALSE(dir.empty());
    file = dir + "/setup.conf";
  }
  // gtest calls this even when an ASSERT has ended the test early, so the directory does not stay
  // behind.
  void TearDown() override { RemoveTree(dir); }
};

TEST_F(SetupSave, KeepsLinesInPlaceAndAppendsNewKeys)
{
  // The comment, the blank line and the line without an equals sign are no settings, yet they must
  // come through a load and a save unchanged and in place.
  WriteFile(file, "# mine\nOSDLanguage = 1\nvz.mode = 1\n\nodd line\n");
  // Load also fixes the path that Save writes to later, since Save takes no argument.
  ASSERT_TRUE(setup.Load(file.c_str()));
  // The third argument is the plugin's name and becomes the prefix of the line: this changes
  // "vz.mode". A name that the file does not have yet goes to the end.
  setup.Store("mode", "2", "vz");
  setup.Store("fontSize", "15", "vz");
  ASSERT_TRUE(setup.Save());
  EXPECT_EQ(ReadFile(file), "# mine\nOSDLanguage = 1\nvz.mode = 2\n\nodd line\nvz.fontSize = 15\n");
  EXPECT_NE(access((file + ".new").c_str(), F_OK), 0);
}

// OSDLanguage as VDR 1.4 writes it (a number) and as later VDRs do (a
// locale name); any other value is English, named on standard error.
TEST_F(SetupSave, OSDLanguageByNumberOrLocaleName)
{
  // The numbers reach from 0 to 20, so 21 is the first one refused. Of a locale name only the
  // language counts: "de_AT.UTF-8" gives 1 like "de". "deutsch" shows that beginning with the
  // right letters is not enough, and "1x" that a number must be whole.
  struct {
    const char *value;
    int language;
    bool known;
  } cases[] = {
    { "0", 0, true },           { "1", 1, true },
    { "20", 20, true },         { "de_DE", 1, true },
    { "de_AT.UTF-8", 1, true }, { "de", 1, true },
    { "en_US", 0, true },       { "en_GB@euro", 0, true },
    { "21", 0, false },         { "fr_FR", 0, false },
    { "deutsch", 0, false },    { "", 0, false },
    { "-1", 0, false },         { "99999999999", 0, false },
    { "1x", 0, false },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string("OSDLanguage = ") + c.value);
    WriteFile(file, std::string("vz.mode = 1\nOSDLanguage = ") + c.value + "\n");
    // 7 is no expected result of the table, so a Load that left the old value alone would fail, in
    // particular for values that have to fall back to 0.
    setup.OSDLanguage = 7;
    // Load succeeds even with an unknown language; only the message tells the two kinds apart. The
    // setting stands on the second line, hence the ":2:" looked for below.
    std::string err = Capture([&] { EXPECT_TRUE(setup.Load(file.c_str())); }).err;
    EXPECT_EQ(setup.OSDLanguage, c.language);
    if (c.known)
      EXPECT_EQ(err, "");
    else
      EXPECT_NE(err.find(":2: OSDLanguage = " + std::string(c.value) + " is no language vdrhost knows"),
                std::string::npos)
        << err;
  }
}

TEST_F(SetupSave, KeepsThePermissionBits)
{
  WriteFile(file, "vz.mode = 1\n");
  // A save puts a new file in the old one's place, so the mode does not carry over by itself and
  // has to be set on the new file.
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
  // A relative target is resolved from the link's own directory, so this names the real.conf just
  // written, whatever the current directory is.
  ASSERT_EQ(symlink("real.conf", file.c_str()), 0);
  ASSERT_TRUE(setup.Load(file.c_str()));
  setup.Store("mode", "3", "vz");
  ASSERT_TRUE(setup.Save());
  struct stat st;
  // lstat looks at the link itself; stat would follow it and could not show that the save had
  // replaced the link with a plain file.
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
  // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
  // without special rights.
  struct rlimit small = old;
  small.rlim_cur = 500;
  // Exceeding the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets write
  // fail with EFBIG, the error that the message below must name.
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool saved = false;
  std::string err = Capture([&] { saved = setup.Save(); }).err;
  // Limit and handler go back before the checks, so that gtest can write its own output files
  // without the 500-byte limit even if a check fails.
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
  // A path that cannot exist yet still loads, as a missing file does. The trouble is only reported
  // when Save tries to make the file.
  ASSERT_TRUE(setup.Load(inside.c_str()));
  setup.Store("mode", "2", "vz");
  std::string err = Capture([&] { EXPECT_FALSE(setup.Save()); }).err;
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

// SetupSave is already a gtest Test, so only the parameter interface is added. TestWithParam would
// bring in a second Test base.
class SetupDuplicates : public SetupSave, public ::testing::WithParamInterface<tDuplicateCase> {};

TEST_P(SetupDuplicates, TheNextStartSeesTheStoredValue)
{
  const tDuplicateCase &c = GetParam();
  WriteFile(file, c.file);
  ASSERT_TRUE(setup.Load(file.c_str()));
  setup.Store("fontSize", "13", "vz");
  ASSERT_TRUE(setup.Save());
  // Changing just one of several lines would not do, because readers differ in whether the first
  // or the last one counts.
  EXPECT_EQ(ReadFile(file), c.expected);
  // What a plugin that takes the last line, in any letter case, would get.
  cSetup next;
  ASSERT_TRUE(next.Load(file.c_str()));
  std::string last;
  for (cSetupLine *l = next.First(); l; l = next.Next(l)) {
    // Plugin and Name are tested for null before they are compared, as not every line of the file
    // is a plugin's setting. The plugin's name must match exactly, the setting's name in any
    // letter case.
    if (l->Plugin() && !strcmp(l->Plugin(), "vz") && l->Name() && !strcasecmp(l->Name(), "fontSize"))
      last = l->Value();
  }
  EXPECT_EQ(last, "13");
}

// Lines that match get the new value but keep their spelling and place, as "vz.FONTSIZE" shows. A
// line of another plugin or one without a prefix does not match, so in the last case a new line is
// appended.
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
  // Both names now lead to the same file. Writing to "setup.conf.new" would therefore change
  // "other" as well, which the check of its content would reveal.
  ASSERT_EQ(link(other.c_str(), (file + ".new").c_str()), 0);
  WriteFile(file, "vz.mode = 1\n");
  ASSERT_TRUE(setup.Load(file.c_str()));
  setup.Store("mode", "2", "vz");
  ASSERT_TRUE(setup.Save());
  EXPECT_EQ(ReadFile(file), "vz.mode = 2\n");
  EXPECT_EQ(ReadFile(other), "unrelated\n");
  EXPECT_EQ(ListDir(dir), (std::vector<std::string>{ "other", "setup.conf", "setup.conf.new" }));
}

// Loads setup.conf from File, stores vz.mode = 2 and saves it, as a fresh
// host would: whether it saved, and what it wrote on standard error into
// Err.
bool StoreModeAndSave(const std::string &File, std::string &Err)
{
  // A separate object, so that nothing loaded or stored earlier in the calling test takes part in
  // this save.
  cSetup saving;
  if (!saving.Load(File.c_str())) {
    Err = "cannot load " + File;
    return false;
  }
  saving.Store("mode", "2", "vz");
  bool saved = false;
  // Only Save runs under Capture, so a message from Load does not end up in Err. The callers
  // compare Err with an exact text.
  Err = Capture([&] { saved = saving.Save(); }).err;
  return saved;
}

TEST_F(SetupSave, ALinkPlantedBesideTheFileStaysAndWhereItLedIsUntouched)
{
  // At another program's dot-lock name the link is no hindrance; at the
  // save's own name it makes the save rewrite the file in place, and say so.
  const struct {
    // at is appended to the path of setup.conf. whole tells whether a new file is expected to
    // replace the old one, as opposed to rewriting it in place.
    const char *at;
    bool whole;
  } cases[] = { { ".lock", true }, { ".vz-save", false } };
  for (const auto &c : cases) {
    std::string planted = file + c.at;
    WriteFile(file, "vz.mode = 1\n");
    std::string victim = dir + "/victim";
    WriteFile(victim, "the victim's\n");
    ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
    ino_t before = InodeOf(file);
    std::string err;
    EXPECT_TRUE(StoreModeAndSave(file, err)) << c.at << ": " << err;
    EXPECT_EQ(err, c.whole ? "" : "vdrhost: saved " + file + " " + ReplaceHeldText(eReplaceHeldInPlace) + "\n") << c.at;
    // The content is the same either way; the inode number tells them apart. A replacing file has
    // a new one, a rewrite in place keeps it.
    EXPECT_EQ(InodeOf(file) != before, c.whole) << c.at << ": replaced by a new file";
    EXPECT_EQ(ReadFile(file), "vz.mode = 2\n") << c.at;
    EXPECT_EQ(ReadFile(victim), "the victim's\n") << c.at;
    EXPECT_EQ(ListDir(dir), (std::vector<std::string>{ "setup.conf", "setup.conf" + std::string(c.at), "victim" }))
      << c.at;
    // The link must go before the next pass, or the directory listing would hold a name that the
    // pass does not expect.
    ASSERT_EQ(unlink(planted.c_str()), 0);
  }
}

TEST_F(SetupSave, AReadersLockOnTheFileOrItsDirectoryNeitherHoldsUpNorChangesASave)
{
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  // A shared and an exclusive lock, once on the file and once on its directory. An exclusive lock
  // is the stricter one, since it would make a save wait that asked for a lock of its own there.
  const struct {
    const char *of;
    int operation;
  } cases[] = { { "file", LOCK_SH }, { "file", LOCK_EX }, { "directory", LOCK_SH }, { "directory", LOCK_EX } };
  for (const auto &c : cases) {
    WriteFile(file, "vz.mode = 1\n");
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    // Made inside the loop, so the lock ends with the pass and cannot mix with the next one. Held
    // is checked first, as the test would prove nothing without the lock.
    cReadersLock reader(std::string(c.of) == "file" ? file : dir, c.operation);
    ASSERT_TRUE(reader.Held());
    ino_t before = InodeOf(file);
    std::string err, which = std::string(c.of) + (c.operation == LOCK_SH ? ", shared" : ", exclusive");
    EXPECT_TRUE(StoreModeAndSave(file, err)) << which << ": " << err;
    EXPECT_EQ(err, "") << which;
    EXPECT_NE(InodeOf(file), before) << which << ": replaced by a new file, not rewritten in place";
    EXPECT_EQ(ReadFile(file), "vz.mode = 2\n") << which;
    EXPECT_EQ(ListDir(dir), std::vector<std::string>{ "setup.conf" }) << which;
  }
}

TEST_F(SetupSave, AKillAtEverySystemCallLeavesTheFileWholeAndNothingThatOthersCanRead)
{
  // The super-user saves a setup.conf that others may not read, in a
  // directory that others may read.
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  // The stored value is long, so a file cut off in the middle of a write differs from both texts.
  const std::string old = "vz.mode = 1\n", changed = "vz.mode = 1\nvz.startURL = " + std::string(3000, 'u') + "\n";
  WriteFile(file, old);
  ASSERT_EQ(chmod(file.c_str(), 0600), 0);
  // Set to the value that keeps the loop going, so that the first pass runs. Later passes stop the
  // save one system call further on, until it ends by itself before the chosen call is reached.
  eKilledAt how = eKilledAtCall;
  for (int call = 1; how == eKilledAtCall; call++) {
    cSetup killed;
    ASSERT_TRUE(killed.Load(file.c_str()));
    killed.Store("startURL", std::string(3000, 'u').c_str(), "vz");
    how = KilledAtSystemCall(call, [&] { killed.Save(); });
    if (how == eKilledAtNoTrace)
      GTEST_SKIP() << "this system lets no process trace its child";
    ASSERT_NE(how, eKilledAtFailed) << "at system call " << call;
    std::string text = ReadFile(file);
    EXPECT_TRUE(text == old || text == changed) << "killed at system call " << call << ": " << text.substr(0, 40);
    EXPECT_EQ(ReadableByOthers(dir, "setup.conf"), std::vector<std::string>{}) << "killed at system call " << call;
    // The last pass, in which nothing was killed. Here the old text is no longer acceptable: the
    // save must have done its work.
    if (how == eKilledAtEnded) {
      EXPECT_EQ(text, changed);
    }
    // The next save clears what the killed one left.
    cSetup next;
    ASSERT_TRUE(next.Load(file.c_str()));
    next.Store("startURL", "", "vz");
    ASSERT_TRUE(next.Save()) << "after a kill at system call " << call;
    EXPECT_EQ(ListDir(dir), std::vector<std::string>{ "setup.conf" }) << "after a kill at system call " << call;
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "after a kill at system call " << call;
    // Back to the old text for the next kill.
    WriteFile(file, old);
  }
}

TEST_F(SetupSave, WhatKilledSavesLeftGoesAndNoFileThatTheUserMayHaveNamed)
{
  WriteFile(file, "vz.mode = 1\n");
  // Saves killed while they write: the file size limit's signal ends them.
  for (int i = 0; i < 3; i++) {
    // Three kills in a row leave one file rather than three, because the save uses the same name
    // each time. The listing below relies on it.
    ASSERT_TRUE(KilledAtFileSizeLimit([&] {
      cSetup killed;
      killed.Load(file.c_str());
      killed.Store("startURL", std::string(5000, 'u').c_str(), "vz");
      // Set inside the function that gets killed, after Load and Store, so the limit strikes
      // during Save. The 5000 characters stored are well beyond its 1000 bytes.
      LimitFileSize(1000);
      killed.Save();
    }));
  }
  EXPECT_EQ(ListDir(dir), (std::vector<std::string>{ "setup.conf", "setup.conf.vz-save" })) << "a killed save's file";
  EXPECT_EQ(ReadFile(file), "vz.mode = 1\n");
  // The user's copies, whatever their names look like.
  const std::vector<std::string> users = { "other.conf.Ab12Cd",     "setup.conf.Ab-2Cd", "setup.conf.Ab12Cd",
                                           "setup.conf.Ab12Cd.x",   "setup.conf.abc",    "setup.conf.backup",
                                           "setup.conf.before",     "setup.conf.lock",   "setup.conf.lock.old",
                                           "setup.conf.vz-save.old" };
  for (const std::string &name : users)
    WriteFile(dir + "/" + name, "the user's\n");
  ASSERT_TRUE(setup.Load(file.c_str()));
  setup.Store("mode", "2", "vz");
  ASSERT_TRUE(setup.Save());
  EXPECT_EQ(ReadFile(file), "vz.mode = 2\n");
  std::vector<std::string> expected = users;
  expected.push_back("setup.conf");
  // ListDir's result is compared as a sorted list, so the expected names are brought into the same
  // order. The killed save's "setup.conf.vz-save" is missing from them, while the user's
  // "setup.conf.vz-save.old" is there.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListDir(dir), expected);
  for (const std::string &name : users)
    EXPECT_EQ(ReadFile(dir + "/" + name), "the user's\n") << name;
}

// A path in place of setup.conf that cannot be read as a file.
struct tUnreadableCase {
  const char *name;
  // Puts the unreadable thing at File; Dir is passed too because one maker has to open up the
  // directory.
  void (*make)(const std::string &Dir, const std::string &File);
  const char *reason; // in the message; null: the system's text of EACCES
  // The super-user may read a file whatever its permission bits say, so that case means something
  // only after the child has given up its rights.
  bool asUser;        // run as an ordinary user, for whom the file is unreadable
};

// Names the case in test output.
[[maybe_unused]] void PrintTo(const tUnreadableCase &Case, std::ostream *Out)
{
  *Out << Case.name;
}

void MakeLoop(const std::string &, const std::string &File)
{
  // The link names itself, so following it never reaches a file and fails with ELOOP. ASSERT_EQ
  // returns from the function it stands in, which is why these makers return void.
  ASSERT_EQ(symlink("setup.conf", File.c_str()), 0);
}
void MakeDirectory(const std::string &, const std::string &File)
{
  ASSERT_EQ(mkdir(File.c_str(), 0755), 0);
}
void MakeFifo(const std::string &, const std::string &File)
{
  // Opening a FIFO for reading normally waits for a writer, and none comes here. A load that
  // simply opened the path would hang.
  ASSERT_EQ(mkfifo(File.c_str(), 0644), 0);
}
void MakeZeroLink(const std::string &, const std::string &File)
{
  // Reading this device never reaches an end, so a load that read until the end of the file would
  // not return.
  ASSERT_EQ(symlink("/dev/zero", File.c_str()), 0);
}
void MakeNoPermission(const std::string &Dir, const std::string &File)
{
  // The stream is a temporary and is closed at the end of the statement, so the text is on its way
  // to the file before the mode changes.
  std::ofstream(File) << "# mine\nvz.mode = 1\n";
  ASSERT_EQ(chmod(File.c_str(), 0200), 0);
  // The ordinary user must be able to make files here. Otherwise a save would fail for lack of
  // rights in the directory, and the test would not show that it was held back by the failed read.
  ASSERT_EQ(chmod(Dir.c_str(), 0777), 0);
}

// The type and content of what stands at Path, without following a link.
std::string Describe(const std::string &Path)
{
  struct stat st;
  if (lstat(Path.c_str(), &st) != 0)
    return "missing";
  if (S_ISLNK(st.st_mode)) {
    // readlink adds no terminating zero, so one byte is held back and the array starts out as
    // zeros.
    char target[256] = {};
    return std::string("link to ") + (readlink(Path.c_str(), target, sizeof(target) - 1) > 0 ? target : "?");
  }
  if (S_ISDIR(st.st_mode))
    return "directory";
  if (S_ISFIFO(st.st_mode))
    return "fifo";
  // Links, directories and FIFOs have returned above, so this open cannot wait for a writer.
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
  // The work runs in a child because giving up the super-user's rights cannot be undone, and
  // because a child that hangs can be killed.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group goes first: after setuid the process would no longer be allowed to change it. A
    // test already run by an ordinary user skips both. Exit status 10 means that the change
    // failed.
    if (c.asUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      _exit(10);
    cSetup mine;
    // The starting values are the wrong outcomes, so a step that did not run counts as a failure.
    bool loaded = true, empty = false, saved = true;
    std::string err = Capture([&] {
                        loaded = mine.Load(file.c_str());
                        empty = !mine.First();
                        mine.Store("mode", "2", "vz");
                        saved = mine.Save();
                      }).err;
    // The captured text exists only in the child's memory, so it reaches the parent through a
    // file, written after Save so that it cannot disturb it.
    WriteFile(errFile, err);
    // The first check that fails chooses the status. A last look at First makes sure that the
    // stored setting is held in memory although nothing was read or saved. _exit leaves out the
    // exit handlers inherited from the parent.
    _exit(loaded ? 12 : saved ? 13 : !empty ? 14 : mine.First() ? 0 : 15);
  }
  // A FIFO or an endless device must not hang the test: the child gets 20 s.
  int status = 0;
  pid_t done = 0;
  // waitpid with WNOHANG returns 0 while the child still runs, and 2000 waits of 10 ms make the 20
  // seconds.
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
  // The test's own file is removed first, so the listing shows whether Load or Save left anything
  // beside setup.conf.
  unlink(errFile.c_str());
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{ "setup.conf" });
}

// Links are judged by what they lead to: the one to the device is reported as no regular file, not
// as a link. Two cases could hang a careless reader, the FIFO and the device.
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
  // Seven bytes: three that cannot be printed, then an escape sequence that would clear a terminal
  // if it were shown raw.
  std::string binary = std::string("\x01\x7f\xff\x1b[2J", 7) + "x";
  WriteFile(file, huge + "\n" + binary + "\n");
  std::string err = Capture([&] { EXPECT_TRUE(setup.Load(file.c_str())); }).err;
  // The long line is cut to 40 characters and marked with dots. In the short one, bytes that
  // cannot be printed appear as a backslash, x and two hex digits, while the printable rest of the
  // sequence stays as it is.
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
  // Neither a nor b exists, so Save has to make both directories before it can write the file.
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
  int result = 0;
  // This form of Capture also stores what the function returns, so status and message come from
  // the same run.
  std::string err = Capture([&] { return SystemExec(tooLong.c_str()); }, result).err;
  EXPECT_EQ(result, 127);
  EXPECT_EQ(err, std::string("vdrhost: /bin/sh could not run the command: ") + strerror(E2BIG) + " (status 127)\n");
  // A shell that runs reports for itself; the host adds nothing.
  err = Capture([&] { return SystemExec("exit 3"); }, result).err;
  // The command's own exit status comes back as a plain 3, not in the encoded form that waitpid
  // delivers.
  EXPECT_EQ(result, 3);
  EXPECT_EQ(err, "");
}

} // namespace
