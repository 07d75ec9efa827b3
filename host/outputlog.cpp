// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/outputlog.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "host/textwidth.h"

// Keeps the recent lines of a temporary file that others write to through its descriptor. Open
// makes the file and unlinks it at once, so it vanishes with its last descriptor. Update reads on
// from offset and cuts the bytes into lines, holding an unfinished one in partial until its
// newline arrives in a later read.
bool cOutputLog::Open()
{
  const char *tmp = getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vdrhost-output-XXXXXX";
  std::vector<char> name(path.begin(), path.end());
  name.push_back(0);
  fd = mkostemp(name.data(), O_APPEND | O_CLOEXEC);
  if (fd < 0)
    return false;
  unlink(name.data());
  return true;
}

void cOutputLog::Close()
{
  if (fd >= 0)
    close(fd);
  fd = -1;
}

void cOutputLog::AddLine(const std::string &Line)
{
  lines.push_back(Printable(Line));
  if (lines.size() > MaxLines)
    lines.pop_front();
}

bool cOutputLog::Update()
{
  bool any = false;
  char buffer[8192];
  ssize_t n;
  // pread takes its own position, so reading does not move the file offset that writers share.
  while (fd >= 0 && (n = pread(fd, buffer, sizeof(buffer), offset)) > 0) {
    offset += n;
    any = true;
    for (ssize_t i = 0; i < n; i++) {
      if (buffer[i] == '\n') {
        AddLine(partial);
        partial.clear();
      }
      else if (partial.size() < 4096)
        partial += buffer[i];
    }
  }
  return any;
}

std::vector<std::string> cOutputLog::Tail(int Count) const
{
  std::vector<std::string> all(lines.begin(), lines.end());
  if (!partial.empty())
    all.push_back(Printable(partial));
  if (Count < 0)
    Count = 0;
  if (all.size() > size_t(Count))
    all.erase(all.begin(), all.end() - Count);
  return all;
}
