// SPDX-License-Identifier: GPL-2.0-or-later
// An owned text that grows as parts are appended: the shell commands and
// the shell words in them are put together with it.
#ifndef VURAZIVARU_SESSION_TEXT_H
#define VURAZIVARU_SESSION_TEXT_H

#include <cstddef>

// A copy of a text, or no text at all (as a null text pointer).
class cCommandText {
private:
  char *text;    // new[] text, null for no text
  size_t length; // characters of text, without the terminator
  size_t size;   // characters the buffer holds, terminator included
  // Appends Count characters of Part, which may lie in this text itself.
  void Append(const char *Part, size_t Count);
public:
  // A copy of Text; null gives no text.
  cCommandText(const char *Text = NULL);
  cCommandText(const cCommandText &Other);
  ~cCommandText();
  cCommandText &operator=(const cCommandText &Other);
  // Appends Text; with no text so far the result is Text. Null appends nothing.
  cCommandText &operator+=(const char *Text);
  // Appends one character.
  cCommandText &operator+=(char Character);
  // Appends Number in decimal, with a minus sign when it is negative.
  cCommandText &AppendNumber(int Number);
  // The text, or null when there is none; valid until the next change.
  operator const char *() const { return text; }
};

#endif
