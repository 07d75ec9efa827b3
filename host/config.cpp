// SPDX-License-Identifier: GPL-2.0-or-later
#include <vdr/config.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

cSetup Setup;

namespace {

char *Dup(const char *s)
{
  return s ? strdup(s) : NULL;
}

std::string Trim(const std::string &s)
{
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos)
    return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Creates Dir and its parents as needed.
void MakeDirs(const std::string &Dir)
{
  for (size_t p = 1; p <= Dir.size(); p++) {
    if (p == Dir.size() || Dir[p] == '/')
      mkdir(Dir.substr(0, p).c_str(), 0755);
  }
}

} // namespace

cSetupLine::cSetupLine()
: plugin(NULL), name(NULL), value(NULL), raw(NULL)
{
}

cSetupLine::cSetupLine(const char *Name, const char *Value, const char *Plugin)
: plugin(Dup(Plugin)), name(Dup(Name)), value(Dup(Value)), raw(NULL)
{
}

cSetupLine::~cSetupLine()
{
  free(plugin);
  free(name);
  free(value);
  free(raw);
}

bool cSetupLine::Parse(const char *s)
{
  std::string line = s;
  std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] == '#') {
    raw = Dup(s);
    return true;
  }
  size_t eq = line.find('=');
  std::string key = eq == std::string::npos ? "" : Trim(line.substr(0, eq));
  if (key.empty() || key.find_first_of(" \t") != std::string::npos) {
    raw = Dup(s);
    return false;
  }
  std::string val = Trim(line.substr(eq + 1));
  size_t dot = key.find('.');
  if (dot != std::string::npos) {
    if (dot == 0 || dot + 1 == key.size()) {
      raw = Dup(s);
      return false;
    }
    plugin = Dup(key.substr(0, dot).c_str());
    name = Dup(key.substr(dot + 1).c_str());
  }
  else
    name = Dup(key.c_str());
  value = Dup(val.c_str());
  return true;
}

void cSetupLine::SetValue(const char *Value)
{
  char *v = Dup(Value ? Value : "");
  free(value);
  value = v;
}

cString cSetupLine::ToText() const
{
  if (!name)
    return cString(raw ? raw : "");
  if (plugin)
    return cString::sprintf("%s.%s = %s", plugin, name, value ? value : "");
  return cString::sprintf("%s = %s", name, value ? value : "");
}

cSetup::cSetup()
: fileName(NULL), warnings(false), OSDLanguage(0)
{
}

cSetup::~cSetup()
{
  free(fileName);
}

bool cSetup::Load(const char *FileName)
{
  free(fileName);
  fileName = Dup(FileName);
  Clear();
  FILE *f = fopen(FileName, "r");
  if (!f)
    return errno == ENOENT || errno == ENOTDIR;
  char *line = NULL;
  size_t size = 0;
  ssize_t n;
  int lineNumber = 0;
  while ((n = getline(&line, &size, f)) >= 0) {
    lineNumber++;
    if (n > 0 && line[n - 1] == '\n')
      line[n - 1] = 0;
    cSetupLine *l = new cSetupLine;
    if (!l->Parse(line)) {
      fprintf(stderr, "vdrhost: %s:%d: not a setting, kept as it is: %s\n", FileName, lineNumber, line);
      warnings = true;
    }
    Add(l);
    if (l->Name() && !l->Plugin() && !strcmp(l->Name(), "OSDLanguage"))
      OSDLanguage = atoi(l->Value());
  }
  free(line);
  fclose(f);
  return true;
}

cSetupLine *cSetup::Get(const char *Name, const char *Section)
{
  for (cSetupLine *l = First(); l; l = Next(l)) {
    if (!l->Name() || strcasecmp(l->Name(), Name))
      continue;
    if ((!Section && !l->Plugin()) || (Section && l->Plugin() && !strcasecmp(l->Plugin(), Section)))
      return l;
  }
  return NULL;
}

void cSetup::Store(const char *Name, const char *Value, const char *Section)
{
  if (cSetupLine *l = Get(Name, Section))
    l->SetValue(Value);
  else
    Add(new cSetupLine(Name, Value ? Value : "", Section));
}

bool cSetup::Save()
{
  if (!fileName) {
    fprintf(stderr, "vdrhost: no setup.conf to save to\n");
    return false;
  }
  std::string target = fileName;
  // A link is followed, so that the file it points to is the one replaced.
  if (char *real = realpath(fileName, NULL)) {
    target = real;
    free(real);
  }
  size_t slash = target.rfind('/');
  if (slash != std::string::npos && slash > 0)
    MakeDirs(target.substr(0, slash));
  std::string temp = target + ".new";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    fprintf(stderr, "vdrhost: cannot save %s: %s; the old file stays\n", fileName, strerror(errno));
    return false;
  }
  // The new file keeps the old one's permissions and, where allowed, its owner.
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    (void)!fchown(fd, st.st_uid, st.st_gid);  // may be refused; the permissions still hold
    (void)!fchmod(fd, st.st_mode & 07777);
  }
  std::string text;
  for (cSetupLine *l = First(); l; l = Next(l)) {
    text += (const char *)l->ToText();
    text += '\n';
  }
  int err = 0;
  for (size_t done = 0; !err && done < text.size(); ) {
    ssize_t w = write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR)
      continue;
    if (w <= 0)
      err = w < 0 ? errno : EIO;
    else
      done += w;
  }
  if (!err && fsync(fd) < 0)
    err = errno;
  if (close(fd) < 0 && !err)
    err = errno;
  if (!err && rename(temp.c_str(), target.c_str()) < 0)
    err = errno;
  if (err) {
    unlink(temp.c_str());
    fprintf(stderr, "vdrhost: cannot save %s: %s; the old file stays\n", fileName, strerror(err));
    return false;
  }
  return true;
}
