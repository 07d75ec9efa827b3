// SPDX-License-Identifier: GPL-2.0-or-later
#include <vdr/menuitems.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <vdr/config.h>
#include <vdr/plugin.h>

cMenuEditItem::cMenuEditItem(const char *Name)
: name(strdup(Name ? Name : "?")), value(NULL)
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
  std::string text = std::string(name) + ":\t" + value;
  SetText(text.c_str());
}

cMenuEditIntItem::cMenuEditIntItem(const char *Name, int *Value, int Min, int Max,
                                   const char *MinString, const char *MaxString)
: cMenuEditItem(Name), value(Value), min(Min), max(Max), minString(MinString), maxString(MaxString)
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

eOSState cMenuEditIntItem::ProcessKey(eKeys Key)
{
  eOSState state = cMenuEditItem::ProcessKey(Key);
  if (state != osUnknown)
    return state;
  long long newValue = *value;
  bool repeat = ISREPEAT(Key);
  switch (NORMALKEY(Key)) {
    case kLeft:
      newValue = (long long)*value - 1;
      if (!repeat && newValue < min && max != INT_MAX)
        newValue = max;
      break;
    case kRight:
      newValue = (long long)*value + 1;
      if (!repeat && newValue > max && min != INT_MIN)
        newValue = min;
      break;
    default:
      if (NORMALKEY(Key) >= k0 && NORMALKEY(Key) <= k9) {
        newValue = (long long)*value * 10 + (NORMALKEY(Key) - k0);
        if (newValue > max)
          newValue = NORMALKEY(Key) - k0;
        break;
      }
      return osUnknown;
  }
  if (newValue >= min && newValue <= max && newValue != *value) {
    *value = int(newValue);
    Set();
  }
  return osContinue;
}

cMenuEditStrItem::cMenuEditStrItem(const char *Name, char *Value, int Length, const char *Allowed)
: cMenuEditItem(Name), value(Value), length(Length), allowed(strdup(Allowed ? Allowed : "")), pos(-1)
{
  cMenuEditStrItem::Set();
}

cMenuEditStrItem::~cMenuEditStrItem()
{
  free(allowed);
}

void cMenuEditStrItem::Set()
{
  SetValue(value);
}

eOSState cMenuEditStrItem::ProcessKey(eKeys Key)
{
  return cMenuEditItem::ProcessKey(Key);
}

cMenuEditStraItem::cMenuEditStraItem(const char *Name, int *Value, int NumStrings, const char *const *Strings)
: cMenuEditIntItem(Name, Value, 0, NumStrings - 1), strings(Strings)
{
  cMenuEditStraItem::Set();
}

void cMenuEditStraItem::Set()
{
  // A value the list does not offer is shown as such and left as it is.
  if (*value >= min && *value <= max)
    SetValue(strings[*value]);
  else
    SetValue("?");
}

cMenuSetupPage::cMenuSetupPage()
: cOsdMenu("Setup"), plugin(NULL)
{
}

void cMenuSetupPage::SetPlugin(cPlugin *Plugin)
{
  plugin = Plugin;
  cString title = cString::sprintf("Setup - Plugins - %s", Plugin->Name());
  SetTitle(title);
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
    Setup.Save();
    return osBack;
  }
  return state;
}
