// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/modes.h"

#include <cstddef>

#include "settings/phrases.h"

namespace {

// Indexed by eMode. The text-mode browser's entry and the emulator's name on
// the page read the same in every language.
const tModeInfo Modes[] = {
  { trNOOP("Vurazivaru"), trNOOP("Vurazivaru"), "firefox", &cVurazivaruSetup::FFstartURL, "chvt 7", true },
  { trNOOP("KDE-Desktop"), trNOOP("KDE-Desktop"), "kde", NULL, "chvt 7", true },
  { trNOOP("Ruvozezododi"), trNOOP("Simple Browser"), NULL, &cVurazivaruSetup::startURL, "killall links2; vidmuxd -X 0",
    true },
  { trNOOP("Web Browser"), trNOOP("SNES-emu-only session"), "snes", NULL, "chvt 7", false },
};

// The compiler checks that the table has a row for every mode.
typedef char tModesComplete[sizeof(Modes) / sizeof(Modes[0]) == eModeCount ? 1 : -1];

} // namespace

const tModeInfo *ModeInfo(int Mode)
{
  return Mode >= 0 && Mode < eModeCount ? &Modes[Mode] : NULL;
}

int OfferedModes()
{
  int n = 0;
  while (n < eModeCount && Modes[n].offered)
    n++;
  return n;
}

bool IsSessionMode(int Mode)
{
  return ModeInfo(Mode) != NULL;
}

bool IsFramebufferMode(int Mode)
{
  const tModeInfo *m = ModeInfo(Mode);
  return m && m->xProgram;
}

bool ShownInMode(tModeSet Modes, int Mode)
{
  return (Modes & ModeBit(Mode)) || ((Modes & XSessionModes) && IsFramebufferMode(Mode));
}

cCommandText StopCommand(int Mode)
{
  const tModeInfo *m = ModeInfo(Mode);
  return cCommandText(m ? m->stopCommand : "chvt 7");
}
