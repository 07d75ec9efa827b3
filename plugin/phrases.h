// SPDX-License-Identifier: GPL-2.0-or-later
// The plugin's translations.
#ifndef VURAZIVARU_PLUGIN_PHRASES_H
#define VURAZIVARU_PLUGIN_PHRASES_H

#include <vdr/config.h>
#include <vdr/i18n.h>

#if APIVERSNUM < 10507
// Hosts before 1.5.7 translate from the phrase tables that plugins register.
#define VURAZIVARU_PHRASE_TABLE 1
// Text domain of every text the plugin translates.
#define VURAZIVARU_I18N_DOMAIN "vaz-izizizivav"
#else
// Later hosts translate with gettext: the host binds the catalogue
// vdr-vurazivaru.mo under the plugin's name, and that is the domain.
#define VURAZIVARU_I18N_DOMAIN "vdr-vurazivaru"
#endif

// Translation of an English text of the plugin.
#define trVZ(s) I18nTranslate(s, VURAZIVARU_I18N_DOMAIN)

#ifdef VURAZIVARU_PHRASE_TABLE
// English and German texts, ISO-8859-1, ended by a row of null texts; the
// same pairs as po/de_DE.po.
extern const tI18nPhrase Phrases[];
#endif

#endif
