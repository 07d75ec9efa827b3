// SPDX-License-Identifier: GPL-2.0-or-later
// Remote-control key codes as the host hands them to OSD objects.
#ifndef VDRHOST_KEYS_H
#define VDRHOST_KEYS_H

// A key, possibly or-ed with k_Repeat (held) or k_Release.
enum eKeys {
  kUp = 0,
  kDown = 1,
  kMenu = 2,
  kOk = 3,
  kBack = 4,
  kLeft = 5,
  kRight = 6,
  kRed = 7,
  kGreen = 8,
  kYellow = 9,
  kBlue = 10,
  k0 = 11,
  k1,
  k2,
  k3,
  k4,
  k5,
  k6,
  k7,
  k8,
  k9,
  kInfo = 21,
  kPlay,
  kPause,
  kStop,
  kRecord,
  kFastFwd,
  kFastRew,
  kNext,
  kPrev,
  kPower = 30,
  kChanUp,
  kChanDn,
  kChanPrev,
  kVolUp,
  kVolDn,
  kMute,
  kAudio,
  kSubtitles,
  kSchedule = 39,
  kChannels,
  kTimers,
  kRecordings,
  kSetup,
  kCommands,
  kUser0 = 45,
  kUser1,
  kUser2,
  kUser3,
  kUser4,
  kUser5,
  kUser6,
  kUser7,
  kUser8,
  kUser9,
  kPlayPause = 55,
  kPrevChan,
  kEpg,
  kText,
  kOpt,
  kFav,
  kMedia,
  kTv,
  kRadio,
  kHelp,
  kKbd = 65,
  kPower2 = 66,
  kNone = 67,
  k_Release = 0x4000,
  k_Repeat = 0x8000,
  k_Flags = k_Repeat | k_Release
};

// The key without its flags.
#define NORMALKEY(k) (eKeys((k) & ~k_Flags))
#define ISREPEAT(k) (((k)&k_Repeat) != 0)

// The key of a remote.conf-style name ("Up", "Ok", "0"...), or kNone when unknown.
eKeys KeyFromName(const char *Name);
// The name of a key (flags ignored), or null for an unknown code.
const char *KeyName(eKeys Key);

#endif
