// SPDX-License-Identifier: GPL-2.0-or-later
// Host tools: an owned string, the intrusive list the menus are made of, and
// the clock of the host's waits.
#ifndef VDRHOST_TOOLS_H
#define VDRHOST_TOOLS_H

#include <cstddef>
#include <stdint.h>

// A heap string that may be empty (no text at all).
class cString {
private:
  char *s;
public:
  // Copies String, or takes it over when TakePointer is set; null gives no text.
  cString(const char *String = NULL, bool TakePointer = false);
  cString(const cString &String);
  ~cString();
  cString &operator=(const cString &String);
  cString &operator=(const char *String);
  // The text, or null when there is none.
  operator const char *() const { return s; }
  // A string made from a printf format.
  static cString sprintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
};

// An element of a cListBase; derived classes are the things kept in lists.
class cListObject {
  friend class cListBase;
private:
  cListObject *prev, *next;
public:
  cListObject();
  virtual ~cListObject();
  // Ordering for sorting; equal by default.
  virtual int Compare(const cListObject &ListObject) const
  {
    (void)ListObject;
    return 0;
  }
  // Position of this object in its list, from 0.
  int Index() const;
  cListObject *Prev() const { return prev; }
  cListObject *Next() const { return next; }
};

// Time in milliseconds.
class cTimeMs {
public:
  // The monotonic clock in milliseconds: unchanged by changes of the
  // system's time of day.
  static uint64_t Now();
};

// A doubly linked list that owns its objects.
class cListBase {
protected:
  cListObject *objects, *lastObject;
  int count;
  cListBase();
public:
  virtual ~cListBase();
  // Appends Object, or inserts it after After.
  void Add(cListObject *Object, cListObject *After = NULL);
  // Inserts Object before Before, or at the front.
  void Ins(cListObject *Object, cListObject *Before = NULL);
  // Unlinks Object and deletes it if DeleteObject.
  void Del(cListObject *Object, bool DeleteObject = true);
  // Moves the object at From to the position To.
  void Move(int From, int To);
  // Deletes every object.
  virtual void Clear();
  // The object at Index, or null.
  cListObject *Get(int Index) const;
  int Count() const { return count; }
};

// A typed list of T.
template <class T>
class cList : public cListBase {
public:
  T *Get(int Index) const { return static_cast<T *>(cListBase::Get(Index)); }
  T *First() const { return static_cast<T *>(objects); }
  T *Last() const { return static_cast<T *>(lastObject); }
  T *Prev(const T *Object) const { return static_cast<T *>(Object->cListObject::Prev()); }
  T *Next(const T *Object) const { return static_cast<T *>(Object->cListObject::Next()); }
};

#endif
