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
  // Writes the table to the remembered file.  It can be saved exactly where
  // the file can be opened for writing (a link is followed, and a missing
  // target of a link is created through it); the reason otherwise goes to
  // stdout and the result is false.  Something else than a regular file (a
  // device, a FIFO with a reader) is written as it is.  A regular file is
  // replaced atomically by a new one written beside it, and rewritten in
  // place only where that cannot be done: a directory in which this user
  // may make no file, a file with other names, or one whose owner, group,
  // permission bits, extended attributes or ACL a new file could not take.
  // A failed write (a full disk, no inode, quota or file handle left, a
  // rename refused) is reported in the same way and leaves the old file as
  // it was; in place, the new length is claimed before a byte changes, so
  // that only a save killed while it rewrites in place leaves the file
  // short.  Also false, with nothing written, when there is no file name or
  // an entry would not read back unchanged.  Removes what earlier saves of
  // the same file that were killed left beside it, and nothing that a live
  // save, in whatever process, still holds.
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
