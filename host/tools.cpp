// SPDX-License-Identifier: GPL-2.0-or-later
#include <vdr/tools.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Implements the host's monotonic millisecond clock, a string class that owns its text, and a
// doubly linked list that owns its objects. Each string holds NULL or a heap buffer of its own,
// which the destructor frees. The list keeps objects, lastObject and count in step: both ends are
// NULL when it is empty, and the ends' outer links are NULL. Moving an object reuses Get, Del, Ins
// and Add, so the relinking stays in those methods.
uint64_t cTimeMs::Now()
{
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

cString::cString(const char *String, bool TakePointer)
{
  // With TakePointer the buffer must come from malloc, because the destructor passes it to free.
  s = TakePointer ? const_cast<char *>(String) : String ? strdup(String) : NULL;
}

cString::cString(const cString &String)
{
  s = String.s ? strdup(String.s) : NULL;
}

cString::~cString()
{
  free(s);
}

cString &cString::operator=(const cString &String)
{
  // Passing the raw pointer selects the other assignment, which does the copying and the freeing.
  if (this != &String)
    *this = String.s;
  return *this;
}

cString &cString::operator=(const char *String)
{
  if (String != s) {
    // Copy before freeing: String may point into the current buffer.
    char *copy = String ? strdup(String) : NULL;
    free(s);
    s = copy;
  }
  return *this;
}

cString cString::sprintf(const char *fmt, ...)
{
  va_list ap;
  va_start(ap, fmt);
  char *buffer = NULL;
  // After a failure the content of buffer is undefined, so it is reset and the result holds NULL.
  if (vasprintf(&buffer, fmt, ap) < 0)
    buffer = NULL;
  va_end(ap);
  return cString(buffer, true);
}

cListObject::cListObject() : prev(NULL), next(NULL)
{
}

cListObject::~cListObject()
{
}

int cListObject::Index() const
{
  int i = 0;
  for (const cListObject *p = prev; p; p = p->prev)
    i++;
  return i;
}

cListBase::cListBase() : objects(NULL), lastObject(NULL), count(0)
{
}

cListBase::~cListBase()
{
  cListBase::Clear();
}

void cListBase::Add(cListObject *Object, cListObject *After)
{
  // Without After, or with the last object as After, the object goes to the end, and lastObject
  // must change.
  if (After && After != lastObject) {
    Object->prev = After;
    Object->next = After->next;
    After->next->prev = Object;
    After->next = Object;
  }
  else {
    Object->prev = lastObject;
    Object->next = NULL;
    if (lastObject)
      lastObject->next = Object;
    else
      objects = Object;
    lastObject = Object;
  }
  count++;
}

void cListBase::Ins(cListObject *Object, cListObject *Before)
{
  if (Before && Before != objects) {
    Object->next = Before;
    Object->prev = Before->prev;
    Before->prev->next = Object;
    Before->prev = Object;
  }
  else {
    Object->prev = NULL;
    Object->next = objects;
    if (objects)
      objects->prev = Object;
    else
      lastObject = Object;
    objects = Object;
  }
  count++;
}

void cListBase::Del(cListObject *Object, bool DeleteObject)
{
  if (Object == objects)
    objects = Object->next;
  if (Object == lastObject)
    lastObject = Object->prev;
  if (Object->prev)
    Object->prev->next = Object->next;
  if (Object->next)
    Object->next->prev = Object->prev;
  Object->prev = Object->next = NULL;
  count--;
  if (DeleteObject)
    delete Object;
}

void cListBase::Move(int From, int To)
{
  cListObject *from = Get(From);
  cListObject *to = Get(To);
  if (!from || !to || from == to)
    return;
  Del(from, false);
  // To is the index after the move. In A B C D, moving 0 to 2 adds A after C, giving B C A D;
  // moving 3 to 1 inserts D before B, giving A D B C.
  if (From > To)
    Ins(from, to);
  else
    Add(from, to);
}

void cListBase::Clear()
{
  while (objects) {
    // Fetch the successor first, as the object is gone after the delete.
    cListObject *object = objects->next;
    delete objects;
    objects = object;
  }
  objects = lastObject = NULL;
  count = 0;
}

cListObject *cListBase::Get(int Index) const
{
  if (Index < 0)
    return NULL;
  cListObject *object = objects;
  while (object && Index-- > 0)
    object = object->next;
  return object;
}
