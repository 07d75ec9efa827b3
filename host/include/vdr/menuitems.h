// SPDX-License-Identifier: GPL-2.0-or-later
// Edit items of the host's menus and the plugins' setup page base.
#ifndef VDRHOST_MENUITEMS_H
#define VDRHOST_MENUITEMS_H

#include "osdbase.h"
#include <climits>
#include <stdint.h>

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

// Edits an int in place between Min and Max: Left and Right step by one and
// wrap at the bounds on a single press, digits type a new number.
class cMenuEditIntItem : public cMenuEditItem {
private:
  bool typing;   // digits are being typed; the next one extends the number
  int64_t typed; // the number typed so far
  // Steps one down (Left) or up (Right); a held key stops at the bound.
  void Step(bool Up, bool Repeat);
  // Adds Digit to the number being typed; stores it once it is in range.
  void TypeDigit(int Digit);
protected:
  int *value;
  int min, max;
  const char *minString, *maxString; // shown instead of the number at the bounds
  // Shows the value, or the bound's text.
  virtual void Set();
public:
  cMenuEditIntItem(const char *Name, int *Value, int Min = 0, int Max = INT_MAX, const char *MinString = 0,
                   const char *MaxString = 0);
  // Left, Right and digits change the value; other keys are left to the menu.
  virtual eOSState ProcessKey(eKeys Key);
};

// Edits a zero-terminated text in place, one character at a time from a set
// of allowed characters. Right starts editing at the first character; then
// Left and Right move, Up and Down step the character through the allowed
// ones, Green inserts one, Yellow deletes one, Ok keeps the edited text and
// Back drops it.
class cMenuEditStrItem : public cMenuEditItem {
private:
  char *value; // the caller's buffer
  int length;  // size of the caller's buffer, terminator included
  char *allowed;
  char *edit; // the text being edited, null when not editing
  int pos;    // position of the character being edited, -1 when not editing
  // Shows the value; while editing, the edited character in brackets.
  virtual void Set();
  // Begins editing a copy of the value at its first character.
  void StartEditing();
  // Ends editing; Keep writes the edited text to the caller's buffer.
  void StopEditing(bool Keep);
  // Replaces the character at the cursor by the next (Up) or previous allowed one.
  void Cycle(bool Up);
  // Inserts the first allowed character at the cursor, if the buffer has room.
  void Insert();
  // Deletes the character at the cursor.
  void Delete();
  // Whether one more character fits into the caller's buffer.
  bool HasRoom() const;
public:
  cMenuEditStrItem(const char *Name, char *Value, int Length, const char *Allowed);
  virtual ~cMenuEditStrItem();
  // While editing every key but the no-key code is the item's own.
  virtual eOSState ProcessKey(eKeys Key);
  // Whether the item is in the editing state.
  bool InEditMode() const { return pos >= 0; }
  // Position of the character being edited, -1 when not editing.
  int Position() const { return pos; }
};

// Edits an index into a list of texts in place; Left and Right step through
// the texts. An index the list does not offer is shown as "?" and left as it
// is until Left or Right steps into the list.
class cMenuEditStraItem : public cMenuEditIntItem {
private:
  const char *const *strings;
protected:
  // Shows the chosen text, "?" for an index the list does not offer.
  virtual void Set();
public:
  cMenuEditStraItem(const char *Name, int *Value, int NumStrings, const char *const *Strings);
  // Digits do not choose a text.
  virtual eOSState ProcessKey(eKeys Key);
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
  // Ok that no item takes stores, saves setup.conf and leaves; Back leaves.
  virtual eOSState ProcessKey(eKeys Key);
  // Binds the page to its plugin, whose name files the stored keys.
  void SetPlugin(cPlugin *Plugin);
};

#endif
