// SPDX-License-Identifier: GPL-2.0-or-later
// A harmless stand-in for a program of the box: it records how it was called
// and does nothing else. Each call appends one line to $STANDIN_LOG:
// the program's name, then each argument, all hex-encoded, separated by blanks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

std::string Hex(const char *s)
{
  static const char digits[] = "0123456789abcdef";
  std::string h;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); *p; p++) {
    h += digits[*p >> 4];
    h += digits[*p & 15];
  }
  return h.empty() ? "-" : h;
}

} // namespace

int main(int argc, char *argv[])
{
  const char *log = getenv("STANDIN_LOG");
  if (!log) {
    fprintf(stderr, "standin: STANDIN_LOG is not set\n");
    return 1;
  }
  const char *name = strrchr(argv[0], '/');
  std::string line = Hex(name ? name + 1 : argv[0]);
  for (int i = 1; i < argc; i++) {
    line += ' ';
    line += Hex(argv[i]);
  }
  line += "\n";
  int fd = open(log, O_WRONLY | O_APPEND | O_CREAT, 0644);
  if (fd < 0) {
    perror("standin");
    return 1;
  }
  flock(fd, LOCK_EX);
  bool ok = write(fd, line.data(), line.size()) == ssize_t(line.size());
  close(fd);
  return ok ? 0 : 1;
}
