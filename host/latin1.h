// SPDX-License-Identifier: GPL-2.0-or-later
// The host's texts are ISO-8859-1, as the box's; terminals and the tests
// read UTF-8.
#ifndef VDRHOST_LATIN1_H
#define VDRHOST_LATIN1_H

#include <string>

// Text in ISO-8859-1 as UTF-8; a null text gives "".
std::string Latin1ToUtf8(const char *Text);
// UTF-8 text in ISO-8859-1: a character beyond it becomes "?", a byte that
// begins no character is kept as it is.
std::string Utf8ToLatin1(const std::string &Text);

#endif
