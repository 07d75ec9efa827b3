// SPDX-License-Identifier: GPL-2.0-or-later
// Edit items of the host's menus and the plugins' setup page base.
#ifndef VDRHOST_MENUITEMS_H
#define VDRHOST_MENUITEMS_H

#include <climits>
#include "osdbase.h"

// An item shown as "label:<TAB>value".
class cMenuEditItem : public cOsdItem {
private:
  char *name;
  char *value;
public:
  cMenuEditItem(const char *Name);
  virtual ~cMenuEditItem();
  // Shows Value (copied) after the label.
  void SetValue(const char *Value);
  const char *Name() const { return name; }
  const char *Value() const { return value; }
};

// Edits an int in place between Min and Max.
class cMenuEditIntItem : public cMenuEditItem {
protected:
  int *value;
  int min, max;
  const char *minString, *maxString;  // shown instead of the number at the bounds
  virtual void Set();
public:
  cMenuEditIntItem(const char *Name, int *Value, int Min = 0, int Max = INT_MAX,
                   const char *MinString = 0, const char *MaxString = 0);
  virtual eOSState ProcessKey(eKeys Key);
};

// Edits a zero-terminated text in place, from a set of allowed characters.
class cMenuEditStrItem : public cMenuEditItem {
private:
  char *value;
  int length;       // size of the text buffer, terminator included
  char *allowed;
  int pos;          // position of the character being edited, -1 when not editing
  virtual void Set();
public:
  cMenuEditStrItem(const char *Name, char *Value, int Length, const char *Allowed);
  virtual ~cMenuEditStrItem();
  virtual eOSState ProcessKey(eKeys Key);
  // Whether the item is in the editing state.
  bool InEditMode() const { return pos >= 0; }
};

// Edits an index into a list of texts in place.
class cMenuEditStraItem : public cMenuEditIntItem {
private:
  const char *const *strings;
protected:
  virtual void Set();
public:
  cMenuEditStraItem(const char *Name, int *Value, int NumStrings, const char *const *Strings);
};

class cPlugin;

// Base of a plugin's setup page: Ok stores and saves, Back leaves.
class cMenuSetupPage : public cOsdMenu {
private:
  cPlugin *plugin;
protected:
  // Writes the page's values with SetupStore.
  virtual void Store() = 0;
  // Stores a setting under the plugin's name.
  void SetupStore(const char *Name, const char *Value = 0);
  void SetupStore(const char *Name, int Value);
public:
  cMenuSetupPage();
  virtual eOSState ProcessKey(eKeys Key);
  // Binds the page to its plugin, whose name files the stored keys.
  void SetPlugin(cPlugin *Plugin);
};

#endif
