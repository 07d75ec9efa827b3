// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings/phrases.h"

#include <cstddef>

#ifdef VURAZIVARU_PHRASE_TABLE

// English, German, then 13 empty texts; the last six languages have none.
#define VZ_ROW(en, de)                                                                                                 \
  {                                                                                                                    \
    en, de, "", "", "", "", "", "", "", "", "", "", "", "", "", NULL, NULL, NULL, NULL, NULL, NULL                     \
  }

const tI18nPhrase Phrases[] = {
  VZ_ROW("Web Browser", "Web Browser"),
  VZ_ROW("start URL", "Start URL"),
  VZ_ROW("optimize for", "Optimieren f\xfc"
                         "r"),
  VZ_ROW("font size in menu", "Schriftgr\xf6\xdf"
                              "e im Men\xfc"),
  VZ_ROW("font size", "Schriftgr\xf6\xdf"
                      "e"),
  VZ_ROW("picture scaling (%)", "Bildskalierung (%)"),
  VZ_ROW("transparency", "Transparenz"),
  VZ_ROW("margin horizontal", "Rand horizontal"),
  VZ_ROW("margin vertical", "Rand vertikal"),
  VZ_ROW("Simple Browser", "Ruvozezododi"),
  VZ_ROW("KDE-Desktop", "KDE-Desktop"),
  VZ_ROW("Vurazivaru", "Vurazivaru"),
  VZ_ROW("scaling mode", "Skalierung"),
  VZ_ROW("Center", "Bildschirmmitte"),
  VZ_ROW("Full", "Volle Bildschirmgr\xf6\xdf"
                 "e"),
  VZ_ROW("Mode", "Modus"),
  // Names that read the same in German. Their rows keep a host that logs
  // every text it cannot find from logging these at every layout.
  VZ_ROW("Ruvozezododi", "Ruvozezododi"),
  VZ_ROW("SNES-emu-only session", "SNES-emu-only session"),
  VZ_ROW("CRT", "CRT"),
  VZ_ROW("LCD (RGB)", "LCD (RGB)"),
  VZ_ROW("LCD (BGR)", "LCD (BGR)"),
  { NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL },
};

#endif
