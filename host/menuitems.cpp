// SPDX-License-Identifier: GPL-2.0-or-later
#include <vdr/menuitems.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <vdr/config.h>
#include <vdr/i18n.h>
#include <vdr/plugin.h>
#include <vdr/tools.h>

#include "host/osdbuttons.h"

cMenuEditItem::cMenuEditItem(const char *Name) : name(strdup(Name ? Name : "?")), value(NULL)
{
  SetText(name);
}

cMenuEditItem::~cMenuEditItem()
{
  free(name);
  free(value);
}

void cMenuEditItem::SetValue(const char *Value)
{
  char *v = strdup(Value ? Value : "");
  free(value);
  value = v;
  std::string shown = std::string(name) + ":\t" + value;
  SetText(shown.c_str());
}

// --- cMenuEditIntItem

cMenuEditIntItem::cMenuEditIntItem(const char *Name, int *Value, int Min, int Max, const char *MinString,
                                   const char *MaxString)
: cMenuEditItem(Name), value(Value), min(Min), max(Max), minString(MinString), maxString(MaxString)
{
  if (*value < min)
    *value = min;
  else if (*value > max)
    *value = max;
  cMenuEditIntItem::Set();
}

void cMenuEditIntItem::Set()
{
  if (minString && *value == min)
    SetValue(minString);
  else if (maxString && *value == max)
    SetValue(maxString);
  else {
    char buffer[16];
    snprintf(buffer, sizeof(buffer), "%d", *value);
    SetValue(buffer);
  }
}

eOSState cMenuEditIntItem::ProcessKey(eKeys Key)
{
  eOSState state = cMenuEditItem::ProcessKey(Key);
  if (state != osUnknown)
    return state;
  // Worked out in 64 bits, so that a number typed or stepped beyond the int
  // range is refused rather than wrapped.
  int64_t newValue = *value;
  bool repeat = ISREPEAT(Key);
  eKeys key = NORMALKEY(Key);
  switch (key) {
    case kNone: break;
    case kLeft:
      newValue = int64_t(*value) - 1;
      fresh = true;
      if (!repeat && newValue < min && max != INT_MAX)
        newValue = max;
      break;
    case kRight:
      newValue = int64_t(*value) + 1;
      fresh = true;
      if (!repeat && newValue > max && min != INT_MIN)
        newValue = min;
      break;
    default:
      if (key >= k0 && key <= k9) {
        if (fresh) {
          newValue = 0;
          fresh = false;
        }
        newValue = newValue * 10 + (key - k0);
        break;
      }
      // A number typed below the range does not outlive the typing.
      if (*value < min) {
        *value = min;
        Set();
      }
      if (*value > max) {
        *value = max;
        Set();
      }
      return osUnknown;
  }
  // A typed number may lie below the range for the time being, a step may not.
  if (newValue != *value && (!fresh || newValue >= min) && newValue <= max) {
    *value = int(newValue);
    Set();
  }
  return osContinue;
}

// --- cMenuEditStrItem

namespace {

// Letters of the digits 0 to 9 as on a telephone keypad, each group ending
// in its digit, the groups separated by tabs.
const char *const KeypadLetters = " 0\t-.#~,/_@1\tabc2\tdef3\tghi4\tjkl5\tmno6\tpqrs7\ttuv8\twxyz9";

// How long a typed letter waits for the same digit again before the next
// one begins (milliseconds).
const uint64_t AutoAdvanceMs = 1500;

bool IsAlpha(char c)
{
  return isalpha(static_cast<unsigned char>(c)) != 0;
}

bool IsUpper(char c)
{
  return isupper(static_cast<unsigned char>(c)) != 0;
}

char ToUpper(char c)
{
  return char(toupper(static_cast<unsigned char>(c)));
}

char ToLower(char c)
{
  return char(tolower(static_cast<unsigned char>(c)));
}

// Removes the blanks at the end of Text.
void StripTrailingBlanks(char *Text)
{
  for (size_t n = strlen(Text); n > 0 && isspace(static_cast<unsigned char>(Text[n - 1])); n--)
    Text[n - 1] = 0;
}

} // namespace

cMenuEditStrItem::cMenuEditStrItem(const char *Name, char *Value, int Length, const char *Allowed)
: cMenuEditItem(Name), orgValue(NULL), value(Value), length(Length), allowed(strdup(Allowed ? Allowed : "")), pos(-1),
  insert(false), newchar(true), uppercase(false), charMap(I18nTranslate(KeypadLetters)), currentChar(NULL),
  lastKey(kNone), advanceAt(0)
{
  cMenuEditStrItem::Set();
}

cMenuEditStrItem::~cMenuEditStrItem()
{
  free(orgValue);
  free(allowed);
}

void cMenuEditStrItem::SetHelpKeys()
{
  if (InEditMode())
    cOsdButtons::Set(I18nTranslate("ABC/abc"), I18nTranslate(insert ? "Overwrite" : "Insert"), I18nTranslate("Delete"));
  else
    cOsdButtons::Clear();
}

void cMenuEditStrItem::AdvancePos()
{
  int n = int(strlen(value));
  if (pos < length - 2 && pos < n) {
    if (++pos >= n) {
      if (pos >= 2 && value[pos - 1] == ' ' && value[pos - 2] == ' ')
        pos--; // at most two blanks at the end
      else {
        value[pos] = ' ';
        value[pos + 1] = 0;
      }
    }
  }
  newchar = true;
  if (!insert && pos >= 0 && IsAlpha(value[pos]))
    uppercase = IsUpper(value[pos]);
}

void cMenuEditStrItem::Set()
{
  if (!InEditMode()) {
    SetValue(value);
    return;
  }
  // The character being edited in brackets; inserting, the brackets stand
  // empty before it until a new character is typed.
  bool before = insert && newchar;
  std::string shown(value, size_t(pos));
  shown += before ? "[]" : "[";
  if (value[pos])
    shown += value[pos];
  if (!before)
    shown += "]";
  if (value[pos])
    shown += value + pos + 1;
  SetValue(shown.c_str());
}

char cMenuEditStrItem::Inc(char C, bool Up) const
{
  size_t n = strlen(allowed);
  if (!n)
    return C;
  // A character the set lacks counts as the first allowed one.
  const char *p = C ? strchr(allowed, C) : NULL;
  size_t i = p ? size_t(p - allowed) : 0;
  i = Up ? (i + 1) % n : (i + n - 1) % n;
  return allowed[i];
}

void cMenuEditStrItem::InsertBlank()
{
  if (insert && newchar && int(strlen(value)) < length - 1) {
    memmove(value + pos + 1, value + pos, strlen(value) - size_t(pos) + 1);
    value[pos] = ' ';
  }
}

eOSState cMenuEditStrItem::ProcessKey(eKeys Key)
{
  bool sameKey = NORMALKEY(Key) == lastKey;
  if (Key != kNone)
    lastKey = NORMALKEY(Key);
  else if (!newchar && lastKey >= k0 && lastKey <= k9 && cTimeMs::Now() >= advanceAt) {
    // A letter typed with a digit is complete after a pause.
    AdvancePos();
    newchar = true;
    currentChar = NULL;
    Set();
    return osContinue;
  }
  switch (int(Key)) {
    case kRed:
      if (!InEditMode())
        return osUnknown;
      if (!insert || !newchar) {
        uppercase = !uppercase;
        value[pos] = uppercase ? ToUpper(value[pos]) : ToLower(value[pos]);
      }
      break;
    case kGreen:
      if (!InEditMode())
        return osUnknown;
      insert = !insert;
      newchar = true;
      SetHelpKeys();
      break;
    case kYellow | k_Repeat:
    case kYellow: {
      if (!InEditMode())
        return osUnknown;
      // Inserting, the character at the cursor goes; a last one left, or the
      // last one while inserting, becomes a blank so that the cursor stays.
      int n = int(strlen(value));
      if (n > 1) {
        if (!insert || pos < n - 1)
          memmove(value + pos, value + pos + 1, size_t(n - pos));
        else if (pos == n - 1)
          value[pos] = ' ';
        if (pos == int(strlen(value)))
          pos--;
      }
      else if (n == 1)
        value[0] = ' ';
      if (IsAlpha(value[pos]))
        uppercase = IsUpper(value[pos]);
      newchar = true;
      break;
    }
    case kBlue | k_Repeat:
    case kBlue:
      if (!InEditMode())
        return osUnknown;
      break; // taken, so that the menu does not act on it while editing
    case kLeft | k_Repeat:
    case kLeft:
      if (pos > 0) {
        if (!insert || newchar)
          pos--;
        newchar = true;
      }
      if (!insert && pos >= 0 && IsAlpha(value[pos]))
        uppercase = IsUpper(value[pos]);
      break;
    case kRight | k_Repeat:
    case kRight:
      AdvancePos();
      if (pos == 0) {
        free(orgValue);
        orgValue = strdup(value);
        SetHelpKeys();
      }
      break;
    case kUp | k_Repeat:
    case kUp:
    case kDown | k_Repeat:
    case kDown:
      if (!InEditMode())
        return cMenuEditItem::ProcessKey(Key);
      InsertBlank();
      if (uppercase)
        value[pos] = ToUpper(Inc(ToLower(value[pos]), NORMALKEY(Key) == kUp));
      else
        value[pos] = Inc(value[pos], NORMALKEY(Key) == kUp);
      newchar = false;
      break;
    case kBack:
    case kOk:
      if (InEditMode()) {
        if (Key == kBack && orgValue)
          strcpy(value, orgValue);
        free(orgValue);
        orgValue = NULL;
        pos = -1;
        newchar = true;
        StripTrailingBlanks(value);
        SetHelpKeys();
        break;
      }
      return cMenuEditItem::ProcessKey(Key);
    default: {
      // Digits, held or not; any other key is the menu's.
      int key = Key & ~k_Repeat;
      if (key < k0 || key > k9 || !InEditMode())
        return cMenuEditItem::ProcessKey(Key);
      if (!sameKey) {
        if (!newchar)
          AdvancePos();
        currentChar = NULL;
      }
      if (!currentChar || !*currentChar || *currentChar == '\t') {
        // The group of this digit, from its first allowed letter.
        int n = key - k0;
        currentChar = charMap;
        while (n > 0 && *currentChar) {
          if (*currentChar++ == '\t')
            n--;
        }
        while (*currentChar && *currentChar != '\t' && !strchr(allowed, *currentChar))
          currentChar++;
      }
      if (*currentChar && *currentChar != '\t') {
        InsertBlank();
        value[pos] = uppercase ? ToUpper(*currentChar) : *currentChar;
        // On to the next allowed letter of the group, for the same digit again.
        do
          currentChar++;
        while (*currentChar && *currentChar != '\t' && !strchr(allowed, *currentChar));
        newchar = false;
        advanceAt = cTimeMs::Now() + AutoAdvanceMs;
      }
      break;
    }
  }
  Set();
  return osContinue;
}

// --- cMenuEditStraItem

cMenuEditStraItem::cMenuEditStraItem(const char *Name, int *Value, int NumStrings, const char *const *Strings)
: cMenuEditIntItem(Name, Value, 0, NumStrings - 1), strings(Strings)
{
  cMenuEditStraItem::Set();
}

void cMenuEditStraItem::Set()
{
  // Only an empty list leaves the index outside it.
  if (strings && *value >= 0 && *value <= max && strings[*value])
    SetValue(strings[*value]);
  else
    SetValue("?");
}

// --- cMenuSetupPage

cMenuSetupPage::cMenuSetupPage() : cOsdMenu(I18nTranslate("Setup")), plugin(NULL)
{
}

void cMenuSetupPage::SetPlugin(cPlugin *Plugin)
{
  plugin = Plugin;
  SetTitle(cString::sprintf("%s - %s - %s", I18nTranslate("Setup"), I18nTranslate("Plugins"), Plugin->Name()));
}

void cMenuSetupPage::SetupStore(const char *Name, const char *Value)
{
  if (plugin)
    plugin->SetupStore(Name, Value);
}

void cMenuSetupPage::SetupStore(const char *Name, int Value)
{
  if (plugin)
    plugin->SetupStore(Name, Value);
}

eOSState cMenuSetupPage::ProcessKey(eKeys Key)
{
  eOSState state = cOsdMenu::ProcessKey(Key);
  if (state == osUnknown && Key == kOk) {
    Store();
    Setup.Save(); // reports its own failure; the page closes either way
    return osBack;
  }
  return state;
}
