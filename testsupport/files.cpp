// SPDX-License-Identifier: GPL-2.0-or-later
#include "testsupport/files.h"

#include <cstdio>

bool ReadWholeFile(const std::string &Path, std::string &Content)
{
  Content.clear();
  FILE *file = fopen(Path.c_str(), "rb");
  if (!file)
    return false;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
    Content.append(buffer, n);
  bool ok = !ferror(file);
  fclose(file);
  return ok;
}

bool WriteWholeFile(const std::string &Path, const std::string &Text)
{
  FILE *file = fopen(Path.c_str(), "wb");
  if (!file)
    return false;
  bool ok = fwrite(Text.data(), 1, Text.size(), file) == Text.size();
  return fclose(file) == 0 && ok;
}
