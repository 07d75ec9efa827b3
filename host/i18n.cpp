// SPDX-License-Identifier: GPL-2.0-or-later
#include <vdr/i18n.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <vdr/config.h>

namespace {

struct tPhraseTable {
  const tI18nPhrase *phrases;
  const char *plugin;
};

// The host's own texts (its menus), in English and German (ISO-8859-1); the
// first row names the languages.
const tI18nPhrase HostPhrases[] = {
  { "English", "Deutsch" },
  { "Setup", "Einstellungen" },
  { "Plugins", "Plugins" },
  // The colour keys while a text is edited.
  { "ABC/abc", "ABC/abc" },
  { "Insert", "Einf\xfcgen" },
  { "Overwrite", "\xdc"
                 "berschreiben" },
  { "Delete", "L\xf6schen" },
  // The letters of the digit keys while a text is edited; German adds its umlauts.
  { " 0\t-.#~,/_@1\tabc2\tdef3\tghi4\tjkl5\tmno6\tpqrs7\ttuv8\twxyz9", " 0\t-.#~,/_@1\tabc\xe4"
                                                                       "2\tdef3\tghi4\tjkl5\tmno\xf6"
                                                                       "6\tpqrs7\ttuv\xfc"
                                                                       "8\twxyz9" },
  { NULL },
};

// The host's table first, then the plugins' in the order they registered.
std::vector<tPhraseTable> &Tables()
{
  static std::vector<tPhraseTable> tables = { { HostPhrases, NULL } };
  return tables;
}

bool EndOfTable(const tI18nPhrase &Row)
{
  for (int i = 0; i < I18nNumLanguages; i++) {
    if (Row[i])
      return false;
  }
  return true;
}

// The text of s in Language from Table, or null.
const char *Lookup(const tI18nPhrase *Table, const char *s, int Language)
{
  for (const tI18nPhrase *p = Table; !EndOfTable(*p); p++) {
    if ((*p)[0] && !strcmp((*p)[0], s)) {
      const char *t = (*p)[Language];
      return t && *t ? t : NULL;
    }
  }
  return NULL;
}

} // namespace

void I18nRegister(const tI18nPhrase *const Phrases, const char *Plugin)
{
  // A name registered again gets the new table.
  std::vector<tPhraseTable> &tables = Tables();
  for (auto t = tables.begin(); t != tables.end(); ++t) {
    if (Plugin && t->plugin && !strcmp(Plugin, t->plugin)) {
      tables.erase(t);
      break;
    }
  }
  if (Phrases)
    tables.push_back({ Phrases, Plugin });
}

const char *I18nTranslate(const char *s, const char *Plugin)
{
  if (!s)
    return s;
  int language = Setup.OSDLanguage;
  if (language <= 0 || language >= I18nNumLanguages)
    return s;
  // As the box's generation of VDR: the table registered under the name
  // given, then the host's own; a text in neither is shown untranslated and
  // named on standard error.
  const tPhraseTable *own = NULL;
  for (const auto &t : Tables()) {
    if (Plugin && t.plugin && !strcmp(Plugin, t.plugin))
      own = &t;
  }
  if (own) {
    if (const char *text = Lookup(own->phrases, s, language))
      return text;
  }
  if (const char *text = Lookup(HostPhrases, s, language))
    return text;
  fprintf(stderr, "vdrhost: %s%sno translation found for '%s' in language %d (%s)\n", Plugin ? Plugin : "",
          Plugin ? ": " : "", s, language, HostPhrases[0][language] ? HostPhrases[0][language] : "?");
  return s;
}
