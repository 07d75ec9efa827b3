// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/keyboard.h"

#include <poll.h>
#include <unistd.h>

// Turns the raw bytes of a terminal into host keys. Get takes one key at a time from pending and
// calls Fill only when that is empty, so keys that arrived in one read come out over successive
// calls. A byte 0x1b goes to Escape, which tells the Escape key from a sequence by waiting briefly
// for what follows. Bytes that match no key are kept in unknown, for Unknown to spell out.
bool cKeyboard::Fill(int TimeoutMs)
{
  struct pollfd p = { fd, POLLIN, 0 };
  if (poll(&p, 1, TimeoutMs) <= 0)
    return false;
  char buffer[256];
  ssize_t n = ::read(fd, buffer, sizeof(buffer));
  if (n <= 0)
    return false;
  pending.append(buffer, size_t(n));
  return true;
}

eTermKey cKeyboard::Escape(eKeys &Key)
{
  // A lone ESC is the Escape key; a sequence follows it at once.
  if (pending.size() == 1 && !Fill(40)) {
    pending.clear();
    Key = kBack;
    return tkHost;
  }
  // ESC before some other byte is the Escape key; that byte stays in pending for the next Get.
  if (pending[1] != '[' && pending[1] != 'O') {
    pending.erase(0, 1);
    Key = kBack;
    return tkHost;
  }
  // ESC [ parameters final, ESC O letter, and the console's ESC [ [ letter.
  size_t end = 2;
  for (;;) {
    if (end >= pending.size() && !Fill(40))
      break;
    if (end >= pending.size())
      break;
    // The second [ of the console's form lies in the range of final bytes, so it is passed over at
    // position 2; otherwise ESC [ [ A would end there.
    unsigned char c = pending[end];
    if (pending[1] == 'O' || (c >= 0x40 && c <= 0x7e && !(end == 2 && c == '[')))
      break;
    end++;
  }
  if (end >= pending.size()) {
    unknown = pending;
    pending.clear();
    return tkUnknown;
  }
  // For ESC [ 1 ; 5 A, end is 5, seq becomes "[1;5A" and six bytes leave pending.
  std::string seq = pending.substr(1, end);
  pending.erase(0, end + 1);
  char last = seq.back();
  static const struct {
    const char *seq;
    eKeys key;
  } Fkeys[] = {
    { "OP", kRed },   { "OQ", kGreen },   { "OR", kYellow },   { "OS", kBlue },
    { "[11~", kRed }, { "[12~", kGreen }, { "[13~", kYellow }, { "[14~", kBlue },
    { "[[A", kRed },  { "[[B", kGreen },  { "[[C", kYellow },  { "[[D", kBlue },
  };
  // Whole sequences are compared first, since the switch on the last letter would take "[[A" for
  // the Up key.
  for (const auto &f : Fkeys) {
    if (seq == f.seq) {
      Key = f.key;
      return tkHost;
    }
  }
  switch (last) {
    case 'A': Key = kUp; return tkHost;
    case 'B': Key = kDown; return tkHost;
    case 'C': Key = kRight; return tkHost;
    case 'D': Key = kLeft; return tkHost;
    case 'P': Key = kRed; return tkHost; // F1 to F4 with a modifier
    case 'Q': Key = kGreen; return tkHost;
    case 'R': Key = kYellow; return tkHost;
    case 'S': Key = kBlue; return tkHost;
    default:
      // A key the host does not have.
      unknown = "\x1b" + seq;
      return tkUnknown;
  }
}

eTermKey cKeyboard::Get(int TimeoutMs, eKeys &Key)
{
  if (pending.empty() && !Fill(TimeoutMs))
    return tkNone;
  if (pending.empty())
    return tkNone;
  unsigned char c = pending[0];
  if (c == 0x1b)
    return Escape(Key);
  pending.erase(0, 1);
  if (c == '\r' || c == '\n') {
    Key = kOk;
    return tkHost;
  }
  if (c == 0x7f || c == 0x08) {
    Key = kBack;
    return tkHost;
  }
  if (c >= '0' && c <= '9') {
    Key = eKeys(k0 + (c - '0'));
    return tkHost;
  }
  if (c == 'm') {
    Key = kMenu;
    return tkHost;
  }
  if (c == 'q' || c == 0x03 || c == 0x04)
    return tkQuit;
  if (c == 0x0c)
    return tkRedraw;
  unknown = std::string(1, char(c));
  // The rest of a character of UTF-8 belongs to it.
  while (c >= 0xc0 && !pending.empty() && (static_cast<unsigned char>(pending[0]) & 0xc0) == 0x80) {
    unknown += pending[0];
    pending.erase(0, 1);
  }
  return tkUnknown;
}

// Flipping bit 0x40 makes a control byte printable: 0x7f gives "^?".
std::string cKeyboard::Unknown() const
{
  std::string text;
  for (size_t i = 0; i < unknown.size(); i++) {
    unsigned char c = unknown[i];
    if (c == 0x1b)
      text += i + 1 < unknown.size() ? "ESC " : "ESC";
    else if (c == ' ')
      text += "space";
    else if (c < 0x20 || c == 0x7f)
      text += std::string("^") + char(c ^ 0x40);
    else
      text += char(c);
  }
  return text;
}
