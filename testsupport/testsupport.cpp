// SPDX-License-Identifier: GPL-2.0-or-later
#include "testsupport/testsupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include <gtest/gtest.h>

std::string MakeTempDir(const std::string &Name)
{
  const char *base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + Name + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    ADD_FAILURE() << "cannot make a directory from " << pattern;
    return "";
  }
  return buffer.data();
}

void RemoveTree(const std::string &Path)
{
  std::error_code ignored;
  if (!Path.empty())
    std::filesystem::remove_all(Path, ignored);
}

std::string ReadFile(const std::string &Path)
{
  std::string content;
  FILE *file = fopen(Path.c_str(), "rb");
  if (!file)
    return content;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
    content.append(buffer, n);
  fclose(file);
  return content;
}

void WriteFile(const std::string &Path, const std::string &Text)
{
  FILE *file = fopen(Path.c_str(), "wb");
  if (!file) {
    ADD_FAILURE() << "cannot write " << Path;
    return;
  }
  bool ok = fwrite(Text.data(), 1, Text.size(), file) == Text.size();
  ok = fclose(file) == 0 && ok;
  if (!ok)
    ADD_FAILURE() << "cannot write " << Path;
}

std::vector<std::string> ListDir(const std::string &Path)
{
  std::vector<std::string> names;
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(Path, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> SplitLines(const std::string &Text)
{
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string l; std::getline(in, l);)
    lines.push_back(l);
  return lines;
}
