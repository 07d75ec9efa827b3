// SPDX-License-Identifier: GPL-2.0-or-later
// The plugin's translations.
#ifndef VURAZIVARU_SETTINGS_PHRASES_H
#define VURAZIVARU_SETTINGS_PHRASES_H

#include <vdr/i18n.h>

// Text domain of every text the plugin translates.
#define VURAZIVARU_I18N_DOMAIN "vaz-izizizivav"

// Translation of an English text of the plugin.
#define trVZ(s) I18nTranslate(s, VURAZIVARU_I18N_DOMAIN)

// Marks a text for translation where it is written down, as in a table; it
// is translated where it is shown.
#ifndef trNOOP
#define trNOOP(s) (s)
#endif

// English and German texts, ISO-8859-1, ended by a row of null texts.
extern const tI18nPhrase Phrases[];

#endif
