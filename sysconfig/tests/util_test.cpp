// SPDX-License-Identifier: GPL-2.0-or-later
//
// The value helpers: copies, the decimal, boolean and type checks and the
// words they use.  Each case runs one call and describes what it saw: the
// result, the output argument and any line on stdout.

#include <climits>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "sysconfig/tests/testutil.h"
#include "sysconfig/util.h"

using namespace vztest;

namespace {

// One call and the description of what it must do.
struct tUtilCase {
  // Also becomes the test's name through the generator at the end of the table, so it has to be
  // unique and made of letters, digits and underscores only; GoogleTest rejects other names.
  const char *id;
  // Stored as a callable so that the helper runs inside the test body, not while the table is
  // being built. That way the output capture and the release of copies happen during the case
  // itself.
  std::function<std::string()> call;
  // Compared as one string, so a wrong result, a wrong output argument and an unexpected line on
  // stdout all show up in the same mismatch.
  std::string expected;
};

// Names the case in test output.
[[maybe_unused]] void PrintTo(const tUtilCase &Case, std::ostream *Out)
{
  *Out << Case.id;
}

// Spelled out here, not taken from Util::boolToStr(), which is itself under test and gives "yes"
// and "no".
std::string Word(bool b)
{
  return b ? "true" : "false";
}

// isNumber(Text) with the value set to Start first.
std::string Number(const char *Text, int Start = 99)
{
  // Start differs from what the cases expect, so the number shows whether the call wrote it. With
  // 99 first, null gives "false 0": the value is reset even though the text is rejected. "12a"
  // gives "false 12": the digits read before the letter stay in the value.
  int value = Start;
  bool result = Util::isNumber(Text, value);
  return Word(result) + " " + std::to_string(value);
}

// isBool(Text, bool&) with the value set to Start first, and its output.
std::string Bool(const char *Text, bool Start)
{
  // The cases pass the opposite of the value they expect from an accepted word, so "true true" for
  // "yes" proves a write. For a rejected word such as "Yes" the start value true must come back
  // unchanged.
  bool value = Start;
  bool result = false;
  // The brackets around the output make an empty one visible as "[]" and keep the trailing newline
  // of a message inside the compared text.
  std::string out = CaptureOut([&] { result = Util::isBool(Text, value); });
  return Word(result) + " " + Word(value) + " [" + out + "]";
}

// isBool(Text, int&) with the value set to 7 first, and its output.
std::string IntBool(const char *Text)
{
  // 7 is neither 0 nor 1, so a rejected word that still wrote a truth value would be noticed:
  // "maybe" must leave "false 7".
  int value = 7;
  bool result = false;
  std::string out = CaptureOut([&] { result = Util::isBool(Text, value); });
  return Word(result) + " " + std::to_string(value) + " [" + out + "]";
}

// isType(Text) with the type set to eHex first, and its output.
std::string Type(const char *Text)
{
  // eHex prints as 3, which is why each rejected word in the table expects "false 3": the type
  // must keep what it held before the call.
  Util::Type value = Util::eHex;
  bool result = false;
  std::string out = CaptureOut([&] { result = Util::isType(Text, value); });
  return Word(result) + " " + std::to_string(int(value)) + " [" + out + "]";
}

// A copy's bytes, all Size of them, or "null"; the copy is released.
std::string Copy(char *Text, size_t Size)
{
  // Checked first because a std::string cannot be built from a null pointer. Size plays no part
  // then, and the null cases pass 0.
  if (!Text)
    return "null";
  // Takes Size bytes whatever they hold, so the terminator and any padding are compared too. Size
  // must therefore not exceed what the call allocated: a count of 6 for "abc" is read as 7 bytes,
  // the three letters and four zeros.
  std::string bytes(Text, Size);
  // The caller owns what Strdupnew() returns, and it is released with the array form of delete.
  delete[] Text;
  return bytes;
}

// Takes an int so that the table can also ask for values with no enumerator, such as 8, -1 or
// INT32_MIN; these must give "undefined".
std::string TypeWord(int Value)
{
  return Util::typeToStr(Util::Type(Value));
}

// The length is needed: built from "\0" alone, the string would end at the first zero and be
// empty. It must stay above the table, whose expected texts are built from it during
// initialization in the order of definition.
const std::string Z("\0", 1);

// Some rows fix behaviour that may surprise: an empty text is accepted as the number 0, and digits
// beyond the int range are accepted too but give INT_MAX. So 2147483648 yields "true 2147483647",
// the same as the largest int itself. Signs, blanks and capital letters are not tolerated.
const tUtilCase UtilCases[] = {
  // decimal check
  { "NumberEmpty", [] { return Number(""); }, "true 0" },
  { "NumberNull", [] { return Number(nullptr); }, "false 0" },
  { "NumberDigits", [] { return Number("12345"); }, "true 12345" },
  { "NumberLeadingZeros", [] { return Number("007"); }, "true 7" },
  { "NumberDigitsThenLetter", [] { return Number("12a"); }, "false 12" },
  { "NumberMinus", [] { return Number("-5"); }, "false 0" },
  { "NumberPlus", [] { return Number("+5"); }, "false 0" },
  { "NumberBlank", [] { return Number(" 5"); }, "false 0" },
  { "NumberTrailingBlank", [] { return Number("5 "); }, "false 5" },
  { "NumberHexPrefix", [] { return Number("0x1F"); }, "false 0" },
  { "NumberLargestInt", [] { return Number("2147483647"); }, "true 2147483647" },
  { "NumberTooLarge", [] { return Number("2147483648"); }, "true " + std::to_string(INT_MAX) },
  { "NumberFarTooLarge", [] { return Number("99999999999999999999"); }, "true " + std::to_string(INT_MAX) },
  // boolean check
  { "BoolTrue", [] { return Bool("true", false); }, "true true []" },
  { "BoolYes", [] { return Bool("yes", false); }, "true true []" },
  { "BoolFalse", [] { return Bool("false", true); }, "true false []" },
  { "BoolNo", [] { return Bool("no", true); }, "true false []" },
  { "BoolCapitalYes", [] { return Bool("Yes", true); }, "false true [Illegal Bool value Yes found\n]" },
  { "BoolCapitalTrue", [] { return Bool("TRUE", false); }, "false false [Illegal Bool value TRUE found\n]" },
  { "BoolTrailingBlank", [] { return Bool("yes ", false); }, "false false [Illegal Bool value yes  found\n]" },
  { "BoolEmpty", [] { return Bool("", true); }, "false true [Illegal Bool value  found\n]" },
  { "BoolNull", [] { return Bool(nullptr, true); }, "false true [Illegal Bool value NULL found\n]" },
  { "BoolNumber", [] { return Bool("1", false); }, "false false [Illegal Bool value 1 found\n]" },
  { "IntBoolNo", [] { return IntBool("no"); }, "true 0 []" },
  { "IntBoolTrue", [] { return IntBool("true"); }, "true 1 []" },
  { "IntBoolOther", [] { return IntBool("maybe"); }, "false 7 [Illegal Bool value maybe found\n]" },
  { "IntBoolNull", [] { return IntBool(nullptr); }, "false 7 [Illegal Bool value NULL found\n]" },
  // type check
  { "TypeText", [] { return Type("text"); }, "true 1 []" },
  { "TypeNumText", [] { return Type("numtext"); }, "true 2 []" },
  { "TypeHex", [] { return Type("hex"); }, "true 3 []" },
  { "TypeIp", [] { return Type("ip"); }, "true 4 []" },
  { "TypeBool", [] { return Type("bool"); }, "true 5 []" },
  { "TypeNumber", [] { return Type("number"); }, "true 6 []" },
  { "TypeSelection", [] { return Type("selection"); }, "true 7 []" },
  { "TypeUndefined", [] { return Type("undefined"); }, "false 3 [Illegal Type value undefined found\n]" },
  { "TypeCapital", [] { return Type("Text"); }, "false 3 [Illegal Type value Text found\n]" },
  { "TypePrefix", [] { return Type("tex"); }, "false 3 [Illegal Type value tex found\n]" },
  { "TypeNull", [] { return Type(nullptr); }, "false 3 [Illegal Type value NULL found\n]" },
  // words
  { "TypeWordZero", [] { return TypeWord(0); }, "undefined" },
  { "TypeWordEight", [] { return TypeWord(8); }, "undefined" },
  { "TypeWordMinusOne", [] { return TypeWord(-1); }, "undefined" },
  { "TypeWordLowest", [] { return TypeWord(INT32_MIN); }, "undefined" },
  { "TypeWordOne", [] { return TypeWord(1); }, "text" },
  { "TypeWordFour", [] { return TypeWord(4); }, "ip" },
  { "TypeWordSeven", [] { return TypeWord(7); }, "selection" },
  { "BoolWordTrue", [] { return std::string(Util::boolToStr(true)); }, "yes" },
  { "BoolWordFalse", [] { return std::string(Util::boolToStr(false)); }, "no" },
  // copies
  { "CopyText", [] { return Copy(Util::Strdupnew("a b"), 4); }, "a b" + Z },
  { "CopyEmpty", [] { return Copy(Util::Strdupnew(""), 1); }, Z },
  { "CopyNull", [] { return Copy(Util::Strdupnew(nullptr), 0); }, "null" },
  { "CountedShorter", [] { return Copy(Util::Strdupnew("abcdef", 3), 4); }, "abc" + Z },
  { "CountedLonger", [] { return Copy(Util::Strdupnew("abc", 6), 7); }, "abc" + Z + Z + Z + Z },
  { "CountedExact", [] { return Copy(Util::Strdupnew("abc", 3), 4); }, "abc" + Z },
  { "CountedZero", [] { return Copy(Util::Strdupnew("abc", 0), 1); }, Z },
  { "CountedNull", [] { return Copy(Util::Strdupnew(nullptr, 3), 0); }, "null" },
  { "Joined", [] { return Copy(Util::Strdupnew("ab", "cd"), 5); }, "abcd" + Z },
  { "JoinedPercent", [] { return Copy(Util::Strdupnew("%s", "%d"), 5); }, "%s%d" + Z },
  { "JoinedEmpty", [] { return Copy(Util::Strdupnew("", ""), 1); }, Z },
  { "JoinedFirstNull", [] { return Copy(Util::Strdupnew(nullptr, "x"), 0); }, "null" },
  { "JoinedSecondNull", [] { return Copy(Util::Strdupnew("x", (const char *)nullptr), 0); }, "null" },
};

class cUtilTest : public testing::TestWithParam<tUtilCase> {};

// The call and its description are both in the row, so a new case needs only a new row.
TEST_P(cUtilTest, Behaves)
{
  EXPECT_EQ(GetParam().call(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, cUtilTest, testing::ValuesIn(UtilCases),
                         [](const testing::TestParamInfo<tUtilCase> &Info) { return std::string(Info.param.id); });

// Checks that typeToStr() and isType() use the same words, which the table tests only one
// direction at a time.
TEST(Util, TypeWordsReadBack)
{
  // Counts through the enumerators as integers, which relies on them being consecutive from eText
  // (1) to eSelection (7).
  for (int t = Util::eText; t <= Util::eSelection; t++) {
    // Reset in each round to a value outside the loop's range, so a type left over from the round
    // before cannot pass for a result.
    Util::Type back = Util::eUndefined;
    EXPECT_TRUE(Util::isType(Util::typeToStr(Util::Type(t)), back)) << t;
    EXPECT_EQ(int(back), t);
  }
}

TEST(Util, CopiesAreIndependent)
{
  // An array, not a pointer to a literal, because the text is modified below.
  char text[] = "value";
  char *copy = Util::Strdupnew(text);
  // Stops the test here on null, since the later checks are about the content of a real copy.
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, text);
  // Changed only after the copy was made: a result that shared the storage would now read "Xalue".
  text[0] = 'X';
  EXPECT_STREQ(copy, "value");
  delete[] copy;
}

} // namespace
