// SPDX-License-Identifier: GPL-2.0-or-later
// Quoting of settings texts for the shell commands the sessions run.
#ifndef VURAZIVARU_SESSION_SHELLWORD_H
#define VURAZIVARU_SESSION_SHELLWORD_H

#include "session/text.h"

// Text as one single-quoted shell word that the shell passes on unchanged:
// each ' inside becomes '\'' (the quoted part ends, an escaped quote, a new
// quoted part begins, all one word). A null text gives an empty word.
//
//   Text                word
//   http://localhost/   'http://localhost/'
//   a b;$(rm -rf ~)     'a b;$(rm -rf ~)'
//   it's                'it'\''s'
//   '                   ''\'''
//   "" or null          ''
cCommandText ShellWord(const char *Text);

#endif
