// SPDX-License-Identifier: GPL-2.0-or-later
//
// One name/value pair of the system configuration file.

#ifndef VURAZIVARU_SYSCONFIG_VARIABLE_H
#define VURAZIVARU_SYSCONFIG_VARIABLE_H

// A name and a value, each an owned copy (or null), or texts that the table
// keeps in a block of its own (see Refer).  Pairs are never copied as a
// whole; a table hands a pair's texts on to a new slot by moving them.
class Variable {
private:
  char *name;
  char *value;
  bool ownsName;  // name is the pair's own copy, released with it
  bool ownsValue; // value is the pair's own copy, released with it
  // Not copied as a whole (see above).
  Variable(const Variable &);
  Variable &operator=(const Variable &);
public:
  // Name and value null.
  Variable();
  // Releases both texts.
  ~Variable();
  // Releases this pair's texts and takes over those of From, which is left
  // with none; From may be this pair.
  void TakeFrom(Variable &From);
#if __cplusplus >= 201103L
  // Where the language has moves, a pair moves as TakeFrom hands it on.
  Variable(Variable &&From) noexcept : name(0), value(0), ownsName(false), ownsValue(false)
  {
    TakeFrom(From);
  }
  Variable &operator=(Variable &&From) noexcept
  {
    TakeFrom(From);
    return *this;
  }
#endif
  // The name, still owned by the pair (null if none).
  const char *GetName() const
  {
    return name;
  }
  // The value, still owned by the pair (null if none).
  const char *GetValue() const
  {
    return value;
  }
  // Keeps a copy of Name (null gives null); Name may be the current name.
  // False, with the name as it was, where memory runs out.
  bool SetName(const char *Name);
  // Keeps a copy of Value (null gives null); Value may be the current value.
  // False, with the value as it was, where memory runs out.
  bool SetValue(const char *Value);
  // Points the pair at Name and Value without copying them: texts that the
  // table owns and releases itself, after the pair.  Only for an empty pair.
  void Refer(char *Name, char *Value);
  // Writes "Name=<name> Value=<value>" on stdout, "NULL" for a missing text.
  void Print() const;
};

#endif // VURAZIVARU_SYSCONFIG_VARIABLE_H
