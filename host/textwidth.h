// SPDX-License-Identifier: GPL-2.0-or-later
// Texts on the terminal: widths in columns, cutting and padding, and the
// plugins' output made safe to show.
#ifndef VDRHOST_TEXTWIDTH_H
#define VDRHOST_TEXTWIDTH_H

#include <string>
#include <vector>

// Columns that a UTF-8 text takes: one for each character.
int TextWidth(const std::string &Text);
// The first Columns characters of a UTF-8 text.
std::string Cut(const std::string &Text, int Columns);
// Text cut or padded with blanks to exactly Columns characters.
std::string Fit(const std::string &Text, int Columns);
// A line the plugins printed, made safe to show: UTF-8 stays, other bytes are
// taken as ISO-8859-1, tabs become blanks, other control characters and
// escape sequences go.
std::string Printable(const std::string &Line);
// The last Rows screen lines of Lines, each line wrapped at Columns.
std::vector<std::string> Wrapped(const std::vector<std::string> &Lines, int Columns, int Rows);

#endif
