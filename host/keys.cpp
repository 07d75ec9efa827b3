// SPDX-License-Identifier: GPL-2.0-or-later
#include <vdr/keys.h>

#include <cstring>

namespace {

// Translates between host keys and their text names through one table, which both functions search
// from the top, so the first matching entry wins. A key without an entry here has no name and
// cannot be found by one.
const struct {
  eKeys key;
  const char *name;
} KeyNames[] = {
  { kUp, "Up" },
  { kDown, "Down" },
  { kMenu, "Menu" },
  { kOk, "Ok" },
  { kBack, "Back" },
  { kLeft, "Left" },
  { kRight, "Right" },
  { kRed, "Red" },
  { kGreen, "Green" },
  { kYellow, "Yellow" },
  { kBlue, "Blue" },
  { k0, "0" },
  { k1, "1" },
  { k2, "2" },
  { k3, "3" },
  { k4, "4" },
  { k5, "5" },
  { k6, "6" },
  { k7, "7" },
  { k8, "8" },
  { k9, "9" },
  { kInfo, "Info" },
  { kPlay, "Play" },
  { kPause, "Pause" },
  { kStop, "Stop" },
  { kRecord, "Record" },
  { kFastFwd, "FastFwd" },
  { kFastRew, "FastRew" },
  { kNext, "Next" },
  { kPrev, "Prev" },
  { kPower, "Power" },
  { kChanUp, "Channel+" },
  { kChanDn, "Channel-" },
  { kChanPrev, "PrevChannel" },
  { kVolUp, "Volume+" },
  { kVolDn, "Volume-" },
  { kMute, "Mute" },
  { kAudio, "Audio" },
  { kSubtitles, "Subtitles" },
  { kSchedule, "Schedule" },
  { kChannels, "Channels" },
  { kTimers, "Timers" },
  { kRecordings, "Recordings" },
  { kSetup, "Setup" },
  { kCommands, "Commands" },
  { kUser0, "User0" },
  { kUser1, "User1" },
  { kUser2, "User2" },
  { kUser3, "User3" },
  { kUser4, "User4" },
  { kUser5, "User5" },
  { kUser6, "User6" },
  { kUser7, "User7" },
  { kUser8, "User8" },
  { kUser9, "User9" },
  { kPlayPause, "PlayPause" },
  { kPrevChan, "PrevChan" },
  { kEpg, "Epg" },
  { kText, "Text" },
  { kOpt, "Opt" },
  { kFav, "Fav" },
  { kMedia, "Media" },
  { kTv, "Tv" },
  { kRadio, "Radio" },
  { kHelp, "Help" },
  { kKbd, "Kbd" },
  { kPower2, "Power2" },
  { kNone, "None" },
};

} // namespace

// The comparison is exact, so "ok" does not find kOk. An unknown name and "None" both give kNone,
// which a caller cannot tell apart; Name must not be null.
eKeys KeyFromName(const char *Name)
{
  for (const auto &k : KeyNames) {
    if (!strcmp(k.name, Name))
      return k.key;
  }
  return kNone;
}

// NORMALKEY drops the repeat flag, so a held key has the name of the plain one. The result is a
// string literal, not to be freed, or null for a key outside the table.
const char *KeyName(eKeys Key)
{
  for (const auto &k : KeyNames) {
    if (k.key == NORMALKEY(Key))
      return k.name;
  }
  return NULL;
}
