// SPDX-License-Identifier: GPL-2.0-or-later

#include "variable.h"

#include <cstddef>
#include <cstdio>

#include "util.h"

namespace {

// Replaces the owned text Text by a copy of NewText; NewText may be Text.
void Replace(char *&Text, const char *NewText)
{
  char *Copy = Util::Strdupnew(NewText);
  delete[] Text;
  Text = Copy;
}

// Writes Text as it is, or "NULL" when there is none.
void PutText(const char *Text)
{
  fputs(Text ? Text : "NULL", stdout);
}

} // namespace

Variable::Variable()
: name(NULL)
, value(NULL)
{
}

Variable::~Variable()
{
  delete[] name;
  delete[] value;
}

void Variable::TakeFrom(Variable &From)
{
  if (this != &From) {
     delete[] name;
     delete[] value;
     name = From.name;
     value = From.value;
     From.name = NULL;
     From.value = NULL;
     }
}

void Variable::SetName(const char *Name)
{
  Replace(name, Name);
}

void Variable::SetValue(const char *Value)
{
  Replace(value, Value);
}

void Variable::Print() const
{
  fputs("Name=", stdout);
  PutText(name);
  fputs(" Value=", stdout);
  PutText(value);
  fputc('\n', stdout);
}
