// SPDX-License-Identifier: GPL-2.0-or-later
// Translations: phrase tables that plugins register, looked up by OSD language.
#ifndef VDRHOST_I18N_H
#define VDRHOST_I18N_H

// Number of OSD languages a phrase row has texts for.
const int I18nNumLanguages = 21;

// One phrase row: entry 0 is the English text, entry 1 the German one, ...
typedef const char *tI18nPhrase[I18nNumLanguages];

// Registers a phrase table, ended by a row of null texts, for Plugin.
void I18nRegister(const tI18nPhrase *const Phrases, const char *Plugin);
// The text of s in the OSD language, from the table registered for Plugin,
// else from the host's own; s itself, named on standard error, when neither
// has a text for it.
const char *I18nTranslate(const char *s, const char *Plugin = 0);

#endif
