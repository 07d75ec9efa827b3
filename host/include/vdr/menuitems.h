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

// Edits an int in place between Min and Max. A value outside the range is
// brought into it when the item is made. Left and Right step by one and wrap
// at the bounds on a single press. Digits type a number: the first digit on a
// fresh item begins it, each further one is appended while the number stays
// at most Max, even below Min; any other key brings a value below Min up to
// Min before the menu handles that key.
class cMenuEditIntItem : public cMenuEditItem {
protected:
  int *value;
  int min, max;
  const char *minString, *maxString; // shown instead of the number at the bounds
  // Shows the value, or the bound's text.
  virtual void Set();
public:
  cMenuEditIntItem(const char *Name, int *Value, int Min = 0, int Max = INT_MAX, const char *MinString = 0,
                   const char *MaxString = 0);
  // Left, Right, digits and the no-key code are the item's; other keys are
  // left to the menu.
  virtual eOSState ProcessKey(eKeys Key);
};

// Edits a zero-terminated text in place, in the caller's buffer. Right
// starts editing at the first character. While editing: Left and Right move
// (Right past the end adds a blank), Up and Down step the character through
// the allowed ones, digits type letters as on a telephone keypad (the same
// digit again takes the next letter of its group; another key, or a pause,
// moves on), Red toggles upper and lower case, Green toggles between
// overwriting and inserting, Yellow deletes, Ok keeps the text (without
// blanks at its end) and Back puts it back as it was. The colour keys show
// their texts while editing.
class cMenuEditStrItem : public cMenuEditItem {
private:
  char *orgValue; // the text as editing began, for Back
  char *value;    // the caller's buffer
  int length;     // size of the caller's buffer, terminator included
  char *allowed;
  int pos;                 // position of the character being edited, -1 when not editing
  bool insert;             // a new character is inserted rather than overwriting
  bool newchar;            // the next character typed is a new one at pos
  bool uppercase;          // letters are typed in upper case
  const char *charMap;     // the letters of each digit, groups separated by tabs
  const char *currentChar; // the next letter of the group being typed, null for none
  eKeys lastKey;           // the last key other than the no-key code
  uint64_t advanceAt;      // when a typed letter is complete (milliseconds)
  // Shows the colour keys for editing, or none when not editing.
  void SetHelpKeys();
  // Moves on to the next character, adding a blank at the end.
  void AdvancePos();
  // Shows the value; while editing, the edited character in brackets.
  virtual void Set();
  // The allowed character after (Up) or before C, wrapping around.
  char Inc(char C, bool Up) const;
  // Makes room for a new character at pos when inserting.
  void InsertBlank();
public:
  cMenuEditStrItem(const char *Name, char *Value, int Length, const char *Allowed);
  virtual ~cMenuEditStrItem();
  // While editing the keys above are the item's; others are left to the menu.
  virtual eOSState ProcessKey(eKeys Key);
  // Whether the item is in the editing state.
  bool InEditMode() const { return pos >= 0; }
  // Position of the character being edited, -1 when not editing.
  int Position() const { return pos; }
};

// Edits an index into a list of texts in place, as the int item does:
// Left and Right step through the texts, a digit chooses one by its number.
// An index outside the list is brought into it when the item is made.
class cMenuEditStraItem : public cMenuEditIntItem {
private:
  const char *const *strings;
protected:
  // Shows the chosen text ("?" for an empty list).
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
  // Ok that no item takes stores, saves setup.conf and leaves; Back leaves.
  virtual eOSState ProcessKey(eKeys Key);
  // Binds the page to its plugin, whose name files the stored keys.
  void SetPlugin(cPlugin *Plugin);
};

#endif
