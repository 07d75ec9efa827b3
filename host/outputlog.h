// SPDX-License-Identifier: GPL-2.0-or-later
// What the plugins printed while the terminal view runs.
#ifndef VDRHOST_OUTPUTLOG_H
#define VDRHOST_OUTPUTLOG_H

#include <deque>
#include <string>
#include <sys/types.h>
#include <vector>

// The tail of the file that standard output and standard error go to.
class cOutputLog {
private:
  int fd;
  off_t offset;                  // how far the file has been read
  std::string partial;           // a last line without its newline yet
  std::deque<std::string> lines; // the lines read, oldest first
  static const size_t MaxLines = 1000;
  void AddLine(const std::string &Line);
public:
  cOutputLog() : fd(-1), offset(0) {}
  ~cOutputLog() { Close(); }
  // Makes the unlinked file; false with errno set when that fails.
  bool Open();
  int Fd() const { return fd; }
  void Close();
  // Reads what was added since; true when there was anything.
  bool Update();
  // The last Count lines, the unfinished one included.
  std::vector<std::string> Tail(int Count) const;
};

#endif
