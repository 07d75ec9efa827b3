// SPDX-License-Identifier: GPL-2.0-or-later
#include <vdr/menuitems.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <vdr/config.h>
#include <vdr/i18n.h>
#include <vdr/plugin.h>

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
: cMenuEditItem(Name), typing(false), typed(0), value(Value), min(Min), max(Max), minString(MinString),
  maxString(MaxString)
{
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

void cMenuEditIntItem::Step(bool Up, bool Repeat)
{
  if (min > max)
    return;
  long long v = *value;
  long long n;
  if (!Up) {
    if (v > max)
      n = max;
    else if ((n = v - 1) < min)
      n = !Repeat && max != INT_MAX ? max : min;
  }
  else {
    if (v < min)
      n = min;
    else if ((n = v + 1) > max)
      n = !Repeat && min != INT_MIN ? min : max;
  }
  if (n != v) {
    *value = int(n);
    Set();
  }
}

void cMenuEditIntItem::TypeDigit(int Digit)
{
  long long n = typing ? typed * 10 + Digit : Digit;
  if (n > max)
    n = Digit; // too big: this digit begins a new number
  typing = true;
  typed = n;
  if (n >= min && n <= max) {
    *value = int(n);
    Set();
  }
  else {
    // Below the range so far: shown while typing, stored once it fits.
    char buffer[24];
    snprintf(buffer, sizeof(buffer), "%lld", n);
    SetValue(buffer);
  }
}

eOSState cMenuEditIntItem::ProcessKey(eKeys Key)
{
  eOSState handled = cMenuEditItem::ProcessKey(Key);
  if (handled != osUnknown)
    return handled;
  eKeys key = NORMALKEY(Key);
  if (key == kNone)
    return osUnknown;
  if (key >= k0 && key <= k9) {
    TypeDigit(key - k0);
    return osContinue;
  }
  bool wasTyping = typing;
  typing = false;
  if (key == kLeft || key == kRight) {
    Step(key == kRight, ISREPEAT(Key));
    return osContinue;
  }
  if (wasTyping)
    Set(); // a number typed below the range is dropped
  return osUnknown;
}

// --- cMenuEditStrItem

cMenuEditStrItem::cMenuEditStrItem(const char *Name, char *Value, int Length, const char *Allowed)
: cMenuEditItem(Name), value(Value), length(Length), allowed(strdup(Allowed ? Allowed : "")), edit(NULL), pos(-1)
{
  cMenuEditStrItem::Set();
}

cMenuEditStrItem::~cMenuEditStrItem()
{
  free(allowed);
  free(edit);
}

void cMenuEditStrItem::Set()
{
  if (!edit) {
    SetValue(value);
    return;
  }
  // The character being edited in brackets; a blank one past the end.
  std::string shown(edit, pos);
  shown += '[';
  shown += edit[pos] ? edit[pos] : ' ';
  shown += ']';
  if (edit[pos])
    shown += edit + pos + 1;
  SetValue(shown.c_str());
}

bool cMenuEditStrItem::HasRoom() const
{
  return int(strlen(edit)) < length - 1;
}

void cMenuEditStrItem::StartEditing()
{
  size_t n = strlen(value);
  size_t size = n + 2 > size_t(length > 0 ? length : 0) ? n + 2 : size_t(length);
  edit = static_cast<char *>(calloc(size, 1));
  if (!edit)
    return;
  memcpy(edit, value, n);
  pos = 0;
}

void cMenuEditStrItem::StopEditing(bool Keep)
{
  if (Keep && length > 0 && strcmp(edit, value)) {
    // The text may have been longer than the buffer when it was stored
    // from outside; it is cut to fit only when it was edited.
    size_t n = strlen(edit);
    if (n > size_t(length - 1))
      n = length - 1;
    memcpy(value, edit, n);
    value[n] = 0;
  }
  free(edit);
  edit = NULL;
  pos = -1;
}

void cMenuEditStrItem::Cycle(bool Up)
{
  int n = int(strlen(allowed));
  if (!n)
    return;
  bool append = !edit[pos];
  if (append && !HasRoom())
    return;
  const char *p = append ? NULL : strchr(allowed, edit[pos]);
  int i;
  if (!p)
    i = Up ? 0 : n - 1; // a character the set lacks gives way to an allowed one
  else
    i = (int(p - allowed) + (Up ? 1 : n - 1)) % n;
  edit[pos] = allowed[i];
  if (append)
    edit[pos + 1] = 0;
}

void cMenuEditStrItem::Insert()
{
  if (!*allowed || !HasRoom())
    return;
  memmove(edit + pos + 1, edit + pos, strlen(edit + pos) + 1);
  edit[pos] = allowed[0];
}

void cMenuEditStrItem::Delete()
{
  if (edit[pos])
    memmove(edit + pos, edit + pos + 1, strlen(edit + pos + 1) + 1);
}

eOSState cMenuEditStrItem::ProcessKey(eKeys Key)
{
  eKeys key = NORMALKEY(Key);
  if (key == kNone)
    return osUnknown;
  if (!edit) {
    if (key == kRight && length > 1) {
      StartEditing();
      Set();
      return osContinue;
    }
    return cMenuEditItem::ProcessKey(Key);
  }
  switch (key) {
    case kLeft:
      if (pos > 0)
        pos--;
      break;
    case kRight:
      if (edit[pos] && (edit[pos + 1] || HasRoom()))
        pos++;
      break;
    case kUp:
    case kDown: Cycle(key == kUp); break;
    case kGreen: Insert(); break;
    case kYellow: Delete(); break;
    case kOk:
    case kBack: StopEditing(key == kOk); break;
    default: break; // every other key is swallowed while editing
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
  // A value the list does not offer is shown as such and left as it is.
  if (strings && *value >= min && *value <= max && strings[*value])
    SetValue(strings[*value]);
  else
    SetValue("?");
}

eOSState cMenuEditStraItem::ProcessKey(eKeys Key)
{
  if (NORMALKEY(Key) >= k0 && NORMALKEY(Key) <= k9)
    return cMenuEditItem::ProcessKey(Key);
  return cMenuEditIntItem::ProcessKey(Key);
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
