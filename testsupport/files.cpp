// SPDX-License-Identifier: GPL-2.0-or-later
#include "testsupport/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// Moves whole files between disk and strings, splits texts into lines and puts the calling process
// into namespaces of its own. Errors go back in the return value, except in ReadFile, which drops
// the result. EnterNamespaces unshares directly as root and otherwise goes through
// EnterUserNamespace, which writes its id maps with WriteWholeFile.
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

std::string ReadFile(const std::string &Path)
{
  std::string content;
  ReadWholeFile(Path, content);
  return content;
}

bool WriteWholeFile(const std::string &Path, const std::string &Text)
{
  FILE *file = fopen(Path.c_str(), "wb");
  if (!file)
    return false;
  bool ok = fwrite(Text.data(), 1, Text.size(), file) == Text.size();
  // fclose comes first so that the file is closed even after a short write; it also writes out
  // what is still buffered, so its failure counts too.
  return fclose(file) == 0 && ok;
}

std::vector<std::string> SplitLines(const std::string &Text)
{
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string l; std::getline(in, l);)
    lines.push_back(l);
  return lines;
}

bool EnterUserNamespace(int Flags)
{
  // The ids are read before unshare, as the new namespace shows the overflow id until a map is
  // written. User 1000 gives "0 1000 1": one id, 0 inside and 1000 outside. Without privilege,
  // gid_map can be written only once setgroups is denied.
  std::string uid = std::to_string(long(getuid()));
  std::string gid = std::to_string(long(getgid()));
  return unshare(CLONE_NEWUSER | Flags) == 0 && WriteWholeFile("/proc/self/setgroups", "deny") &&
         WriteWholeFile("/proc/self/uid_map", "0 " + uid + " 1") &&
         WriteWholeFile("/proc/self/gid_map", "0 " + gid + " 1");
}

std::string EnterNamespaces(int Flags)
{
  struct tKind {
    int flag;
    const char *name;
  } kinds[] = { { CLONE_NEWNS, "mount" }, { CLONE_NEWNET, "network" }, { CLONE_NEWPID, "pid" } };
  std::string names;
  for (const tKind &k : kinds) {
    if (Flags & k.flag)
      names += (names.empty() ? "" : " and ") + std::string(k.name);
  }
  bool root = geteuid() == 0;
  if (!(root ? unshare(Flags) == 0 : EnterUserNamespace(Flags))) {
    return "cannot make a " + names + " namespace of its own (" + (root ? "" : "not root, and a user namespace: ") +
           strerror(errno) + "): run as root, or where the kernel allows user namespaces";
  }
  if ((Flags & CLONE_NEWNS) && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("cannot make the mounts of its own namespace private: ") + strerror(errno);
  return "";
}
