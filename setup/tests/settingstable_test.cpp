// SPDX-License-Identifier: GPL-2.0-or-later
// The README's table of the settings against SettingRows: every key once, in
// store order, with its default and the range the setup page edits it in.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session/modes.h"
#include "settings/settings.h"
#include "testsupport/testsupport.h"

namespace {

// A row of the README's table, its cells as written (the key without its
// backquotes).
struct tReadmeRow {
  std::string key;
  std::string defaultText;
  std::string range;
};

// Text without blanks at either end.
std::string Trim(const std::string &Text)
{
  size_t b = Text.find_first_not_of(' ');
  size_t e = Text.find_last_not_of(' ');
  return b == std::string::npos ? "" : Text.substr(b, e - b + 1);
}

// The rows of the table that follows the heading line Heading in Text.
std::vector<tReadmeRow> TableRows(const std::string &Text, const std::string &Heading)
{
  std::vector<tReadmeRow> rows;
  bool inTable = false;
  for (const std::string &line : SplitLines(Text)) {
    if (!inTable) {
      inTable = line == Heading;
      continue;
    }
    if (line.empty() || line[0] != '|')
      break;
    if (line.compare(0, 4, "|---") == 0)
      continue;
    std::vector<std::string> cells;
    for (size_t at = 1, bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
      cells.push_back(Trim(line.substr(at, bar - at)));
    if (cells.size() < 3)
      cells.resize(3);
    std::string key = cells[0];
    if (key.size() >= 2 && key.front() == '`' && key.back() == '`')
      key = key.substr(1, key.size() - 2);
    rows.push_back({ key, cells[1], cells[2] });
  }
  return rows;
}

// The default of Row as the README writes it.
std::string DefaultText(const tSetting &Row)
{
  // Appended, not "`" + ...: g++ 12 at -O3 warns wrongly of an overlapping copy (-Wrestrict).
  std::string quoted = "`";
  quoted.append(DefaultStartURL).append("`");
  return Row.text ? quoted : std::to_string(Row.numberDefault);
}

// The range of Row's item as the README writes it; the Mode item's is that
// of the modes the page offers.
std::string RangeText(const tSetting &Row)
{
  switch (Row.kind) {
    case eItemText: return "text";
    case eItemNumber: return std::to_string(Row.min) + " to " + std::to_string(Row.max);
    case eItemPercentage:
      return std::to_string(Row.min) + " to " + std::to_string(Row.max) + ", in steps of " + std::to_string(Row.step);
    case eItemList: {
      int count = Row.entries ? Row.entryCount : OfferedModes();
      return count == 2 ? "0 or 1" : "0 to " + std::to_string(count - 1);
    }
  }
  return "?";
}

// Whether Cell says Range: it begins with it, and what follows (a label, the
// modes that show a text) is set off by a blank or a comma.
bool SaysRange(const std::string &Cell, const std::string &Range)
{
  return Cell.compare(0, Range.size(), Range) == 0 &&
         (Cell.size() == Range.size() || Cell[Range.size()] == ' ' || Cell[Range.size()] == ',');
}

TEST(SettingsTable, TheReadmeHasEveryRowWithItsDefaultAndRange)
{
  std::string readme = ReadFile(VZ_SOURCE_DIR "/README.md");
  ASSERT_FALSE(readme.empty()) << "cannot read " VZ_SOURCE_DIR "/README.md";
  std::vector<tReadmeRow> rows = TableRows(readme, "| key | default | on the setup page | meaning |");
  ASSERT_FALSE(rows.empty()) << "README.md has no table headed | key | default | on the setup page | meaning |";
  for (int i = 0; i < eSettingCount || i < int(rows.size()); i++) {
    if (i >= eSettingCount) {
      ADD_FAILURE() << "README.md's Settings table has a row " << rows[i].key << " that SettingRows has not";
      continue;
    }
    const tSetting &k = SettingRows[i];
    SCOPED_TRACE(k.key);
    if (i >= int(rows.size())) {
      ADD_FAILURE() << "README.md's Settings table has no row " << k.key << " (in store order, after the others)";
      continue;
    }
    EXPECT_EQ(rows[i].key, k.key) << "README.md's Settings table is not in store order, or lacks this key";
    EXPECT_EQ(rows[i].defaultText, DefaultText(k));
    EXPECT_TRUE(SaysRange(rows[i].range, RangeText(k)))
      << "README.md says \"" << rows[i].range << "\", the row's range is \"" << RangeText(k) << "\"";
  }
}

} // namespace
