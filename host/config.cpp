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

#include <vdr/i18n.h>

#include "sysconfig/replace.h"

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

// Longest part of a line that a message quotes.
const size_t ExcerptLength = 40;

// A short, printable excerpt of a line for a message: at most ExcerptLength
// bytes of it, each byte that is not printable ASCII written as \xNN, and
// "..." when the line is longer.
std::string Excerpt(const char *Line, size_t Length)
{
  std::string text;
  size_t n = Length < ExcerptLength ? Length : ExcerptLength;
  for (size_t i = 0; i < n; i++) {
    unsigned char c = (unsigned char)Line[i];
    if (c >= 0x20 && c < 0x7f && c != '\\')
      text += char(c);
    else {
      char hex[5];
      snprintf(hex, sizeof(hex), "\\x%02x", c);
      text += hex;
    }
  }
  if (Length > n)
    text += "...";
  return text;
}

// The language of an OSDLanguage value: VDR 1.4's number (0 English,
// 1 German, up to I18nNumLanguages - 1), or a locale name as later VDRs
// write it (de_DE, en_US, de_AT.UTF-8, ...) for English or German. False
// for any other value.
bool ParseLanguage(const char *Value, int &Language)
{
  std::string v = Value ? Value : "";
  if (!v.empty() && v.find_first_not_of("0123456789") == std::string::npos) {
    if (v.size() > 2 || atoi(v.c_str()) >= I18nNumLanguages)
      return false;
    Language = atoi(v.c_str());
    return true;
  }
  // The language of a locale name, without its territory, code set and modifier.
  std::string lang = v.substr(0, v.find_first_of("_.@"));
  if (lang == "en" || lang == "de") {
    Language = lang == "en" ? 0 : 1;
    return true;
  }
  return false;
}

} // namespace

cSetupLine::cSetupLine() : plugin(NULL), name(NULL), value(NULL), raw(NULL)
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

cSetup::cSetup() : fileName(NULL), warnings(false), unreadable(false), OSDLanguage(0)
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
  unreadable = false;
  // Without blocking: a FIFO in its place must not hang the host.
  int fd = open(FileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
    return true;
  std::string reason;
  struct stat st;
  if (fd < 0)
    reason = strerror(errno);
  else if (fstat(fd, &st) != 0)
    reason = strerror(errno);
  else if (!S_ISREG(st.st_mode))
    reason = S_ISDIR(st.st_mode) ? "a directory, not a file" : "not a regular file";
  FILE *f = reason.empty() ? fdopen(fd, "r") : NULL;
  if (!f && reason.empty())
    reason = strerror(errno);
  if (!f) {
    if (fd >= 0)
      close(fd);
    // What is there was not read, so it must not be replaced either.
    unreadable = true;
    fprintf(stderr, "vdrhost: cannot read %s: %s; going on without stored settings\n", FileName, reason.c_str());
    return false;
  }
  char *line = NULL;
  size_t size = 0;
  ssize_t n;
  int lineNumber = 0;
  while ((n = getline(&line, &size, f)) >= 0) {
    lineNumber++;
    if (n > 0 && line[n - 1] == '\n')
      line[--n] = 0;
    cSetupLine *l = new cSetupLine;
    if (!l->Parse(line)) {
      fprintf(stderr, "vdrhost: %s:%d: not a setting, kept as it is: %s\n", FileName, lineNumber,
              Excerpt(line, size_t(n)).c_str());
      warnings = true;
    }
    Add(l);
    if (l->Name() && !l->Plugin() && !strcmp(l->Name(), "OSDLanguage") && !ParseLanguage(l->Value(), OSDLanguage)) {
      OSDLanguage = 0;
      fprintf(stderr,
              "vdrhost: %s:%d: OSDLanguage = %s is no language vdrhost knows (0 to %d, or en_US, de_DE); "
              "showing English\n",
              FileName, lineNumber, Excerpt(l->Value(), strlen(l->Value())).c_str(), I18nNumLanguages - 1);
      warnings = true;
    }
  }
  if (ferror(f)) {
    // Part of the file may be missing: never write it back.
    unreadable = true;
    fprintf(stderr, "vdrhost: cannot read %s to its end: %s; it will not be saved\n", FileName, strerror(errno));
  }
  free(line);
  fclose(f);
  return !unreadable;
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
  // A plugin may take its keys without regard to letter case, and takes the
  // last of repeated lines: every line of the key gets the value, so that
  // the next start sees it whichever line wins.
  bool found = false;
  for (cSetupLine *l = First(); l; l = Next(l)) {
    if (!l->Name() || strcasecmp(l->Name(), Name))
      continue;
    if ((!Section && !l->Plugin()) || (Section && l->Plugin() && !strcmp(l->Plugin(), Section))) {
      l->SetValue(Value);
      found = true;
    }
  }
  if (!found)
    Add(new cSetupLine(Name, Value ? Value : "", Section));
}

bool cSetup::Save()
{
  if (!fileName) {
    fprintf(stderr, "vdrhost: no setup.conf to save to\n");
    return false;
  }
  if (unreadable) {
    fprintf(stderr, "vdrhost: not saving %s: it could not be read at the start; the settings stay in memory only\n",
            fileName);
    return false;
  }
  // The directory is made as VDR makes its configuration directory.
  std::string name = fileName;
  size_t slash = name.rfind('/');
  if (slash != std::string::npos && slash > 0)
    MakeDirs(name.substr(0, slash));
  std::string text;
  for (cSetupLine *l = First(); l; l = Next(l)) {
    text += (const char *)l->ToText();
    text += '\n';
  }
  eReplaceHeld held;
  bool saved = ReplaceFile(fileName, text.data(), text.size(), &held);
  if (!saved)
    fprintf(stderr, "vdrhost: cannot save %s: %s; the old file stays\n", fileName, strerror(errno));
  // Another writer, never a reader, can hold a save up: one line says how.
  else if (held != eReplaceHeldNot)
    fprintf(stderr, "vdrhost: saved %s %s\n", fileName, ReplaceHeldText(held));
  return saved;
}
