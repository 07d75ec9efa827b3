// SPDX-License-Identifier: GPL-2.0-or-later
//
// Reader and writer of the box's system configuration file: lines of
// NAME="value", kept in one process-wide table.

#ifndef VURAZIVARU_SYSCONFIG_SYSCONFIG_H
#define VURAZIVARU_SYSCONFIG_SYSCONFIG_H

#include <cstdio>
#include <stdint.h>

#include "sysconfig/variable.h"

// Access to the process-wide table of name/value pairs.  An instance holds
// no data: every instance works on the same static members.  Constructing an
// instance releases whatever table an earlier instance left behind.
class Sysconfig {
private:
  static Variable *_variables; // the table, in order of addition; null if empty
  static char *_filename;      // path of the last LoadFile(); null if none
  static int32_t _nr;          // number of entries in the table
  static int32_t _size;        // number of slots allocated in _variables
  static char *_texts;         // the loaded file's texts, which its entries point into; null if none
  // Makes room for one more entry, keeping the existing ones (and their
  // texts) as they are.  False, with the table as it was, where memory runs
  // out.
  static bool grow();
  // Index of the first entry named Name, -1 if there is none.
  static int32_t find(const char *Name);
  // Index of the first entry that would not read back unchanged from the
  // file, -1 if all of them would.
  static int32_t firstUnstorable();
  // Not copied: every instance is the same table.
  Sysconfig(const Sysconfig &);
  Sysconfig &operator=(const Sysconfig &);
public:
  // Largest file that LoadFile() reads, in bytes: far above any box's
  // file, and small enough that reading it costs a session nothing.
  static const long MaxFileSize = 1048576;
  // Releases any earlier table; the table is empty afterwards.
  Sysconfig();
  // Releases the table (destroy()).
  ~Sysconfig();
  // Releases every entry and the file name.
  void destroy();
  // Replaces the table with the entries of the file FileName and remembers
  // the path.  A file that cannot be opened, is not a regular file, is
  // larger than MaxFileSize, or does not fit into memory is reported in one
  // line on stdout and leaves the table empty; nothing waits for a FIFO or a
  // device.  The table takes the file's bytes and a slot for each entry,
  // nothing for blank lines and comments.  Always returns true.
  bool LoadFile(const char *FileName);
  // Writes the table to the remembered file, by ReplaceFile()
  // (sysconfig/replace.h): it can be saved exactly where the file can be
  // opened for writing, is replaced atomically where that can be done and
  // rewritten in place where not, and a failure leaves the old file as it
  // was.  The reason of a failure goes to stdout and the result is false;
  // also false, with nothing written, when there is no file name, when an
  // entry would not read back unchanged, and when the text would be larger
  // than MaxFileSize, which LoadFile() would refuse.  Where another save of
  // the file held it up (it waited, or went in place), one line on stdout
  // says so.
  bool SaveFile();
  // The remembered path, still owned by the table (null if none).
  const char *GetFileName();
  // Value of the first entry named Name (case-sensitive); null if there is
  // none.  The text stays owned by the table and valid until it changes.
  static const char *GetVariable(const char *Name);
  // Gives the first entry named Name a copy of Value, or appends a new
  // entry when there is none.  Where memory runs out, one line on stdout
  // says so and the table stays as it was.
  void SetVariable(const char *Name, const char *Value);
  // Appends an entry with copies of Name and Value (which may be texts of
  // the table itself).  Where memory runs out, one line on stdout says so
  // and the table stays as it was.
  void addVariable(const char *Name, const char *Value);
  // Reads the next line of File, without its line feed, into a new[] text
  // that the caller releases with delete[]; a NUL byte ends the text.  A last
  // line without a line feed counts as well.  Null at end of file, and
  // where memory runs out.
  char *readLine(FILE *File);
  // Adds the entry that one line of the file holds, if any (see
  // addVariable).
  void addLine(const char *Line);
  // Prints every entry on stdout (Variable::Print()).
  void Print();
};

#endif // VURAZIVARU_SYSCONFIG_SYSCONFIG_H
