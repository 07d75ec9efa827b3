// SPDX-License-Identifier: GPL-2.0-or-later

#include "sysconfig/variable.h"

#include <cstddef>
#include <cstdio>

#include "sysconfig/util.h"

namespace {

// Replaces the text Text by a copy of NewText; NewText may be Text.  The
// old text is released if Owned says it is the pair's own; the copy is.
// False, with Text as it was, where memory runs out.
bool Replace(char *&Text, bool &Owned, const char *NewText)
{
  char *copy = Util::Strdupnew(NewText);
  if (NewText && !copy)
    return false;
  if (Owned)
    delete[] Text;
  Text = copy;
  Owned = true;
  return true;
}

// Writes Text as it is, or "NULL" when there is none.
void PutText(const char *Text)
{
  fputs(Text ? Text : "NULL", stdout);
}

} // namespace

Variable::Variable() : name(NULL), value(NULL), ownsName(false), ownsValue(false)
{
}

Variable::~Variable()
{
  if (ownsName)
    delete[] name;
  if (ownsValue)
    delete[] value;
}

void Variable::TakeFrom(Variable &From)
{
  if (this != &From) {
    if (ownsName)
      delete[] name;
    if (ownsValue)
      delete[] value;
    name = From.name;
    value = From.value;
    ownsName = From.ownsName;
    ownsValue = From.ownsValue;
    From.name = NULL;
    From.value = NULL;
    From.ownsName = false;
    From.ownsValue = false;
  }
}

bool Variable::SetName(const char *Name)
{
  return Replace(name, ownsName, Name);
}

bool Variable::SetValue(const char *Value)
{
  return Replace(value, ownsValue, Value);
}

void Variable::Refer(char *Name, char *Value)
{
  name = Name;
  value = Value;
  ownsName = false;
  ownsValue = false;
}

void Variable::Print() const
{
  fputs("Name=", stdout);
  PutText(name);
  fputs(" Value=", stdout);
  PutText(value);
  fputc('\n', stdout);
}
