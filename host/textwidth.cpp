// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/textwidth.h"

#include "host/latin1.h"

// Columns that a UTF-8 text takes: one for each character.
int TextWidth(const std::string &Text)
{
  int w = 0;
  for (unsigned char c : Text)
    w += (c & 0xc0) != 0x80;
  return w;
}

// The first Columns characters of a UTF-8 text.
std::string Cut(const std::string &Text, int Columns)
{
  int w = 0;
  for (size_t i = 0; i < Text.size(); i++) {
    if ((Text[i] & 0xc0) != 0x80 && w++ == Columns)
      return Text.substr(0, i);
  }
  return Text;
}

// Text cut or padded with blanks to exactly Columns characters.
std::string Fit(const std::string &Text, int Columns)
{
  std::string s = Cut(Text, Columns);
  return s + std::string(size_t(Columns - TextWidth(s)), ' ');
}

namespace {

// Length of the valid UTF-8 sequence at P (with N bytes left), 0 if none.
size_t Utf8Sequence(const unsigned char *P, size_t N)
{
  size_t len = P[0] >= 0xf0 && P[0] < 0xf5 ? 4 : P[0] >= 0xe0 ? 3 : P[0] >= 0xc2 ? 2 : 0;
  if (!len || len > N || P[0] >= 0xf5)
    return 0;
  for (size_t i = 1; i < len; i++) {
    if ((P[i] & 0xc0) != 0x80)
      return 0;
  }
  return len;
}

} // namespace

// A line the plugins printed, made safe to show: UTF-8 stays, other bytes are
// taken as ISO-8859-1, tabs become blanks, other control characters and
// escape sequences go.
std::string Printable(const std::string &Line)
{
  std::string s;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(Line.data());
  size_t n = Line.size();
  for (size_t i = 0; i < n;) {
    unsigned char c = p[i];
    if (c == '\t') {
      s += std::string(size_t(8 - TextWidth(s) % 8), ' ');
      i++;
    }
    else if (c == 0x1b) {
      // An escape sequence: ESC [ parameters final byte, or ESC and one byte.
      i++;
      if (i < n && p[i] == '[') {
        for (i++; i < n && (p[i] < 0x40 || p[i] > 0x7e); i++)
          ;
      }
      if (i < n)
        i++;
    }
    else if (c < 0x20 || c == 0x7f)
      i++;
    else if (c < 0x80) {
      s += char(c);
      i++;
    }
    else if (size_t len = Utf8Sequence(p + i, n - i)) {
      s.append(Line, i, len);
      i += len;
    }
    else {
      char latin1[2] = { char(c), 0 };
      s += Latin1ToUtf8(latin1);
      i++;
    }
  }
  return s;
}

// The last Rows screen lines of Lines, each line wrapped at Columns.
std::vector<std::string> Wrapped(const std::vector<std::string> &Lines, int Columns, int Rows)
{
  std::vector<std::string> rows;
  for (const auto &l : Lines) {
    std::string rest = l;
    do {
      std::string part = Cut(rest, Columns);
      rows.push_back(part);
      rest.erase(0, part.size());
    } while (!rest.empty());
  }
  if (rows.size() > size_t(Rows))
    rows.erase(rows.begin(), rows.end() - Rows);
  return rows;
}
