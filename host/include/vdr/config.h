// SPDX-License-Identifier: GPL-2.0-or-later
// The host's settings, read from and saved to setup.conf.
#ifndef VDRHOST_CONFIG_H
#define VDRHOST_CONFIG_H

#include "tools.h"

#define VDRVERSION "1.4.7-vdrhost"
#define VDRVERSNUM 10407 // Version * 10000 + Major * 100 + Minor
#ifndef APIVERSION
#define APIVERSION "1.4.7"
#endif
// The plugin interface the headers offer; plugins choose by it at compile time.
#define APIVERSNUM 10407

// One line of setup.conf: a setting SECTION.NAME = VALUE, or a line kept as it is.
class cSetupLine : public cListObject {
private:
  char *plugin; // section (plugin name), or null for a host setting without one
  char *name;
  char *value;
  char *raw; // the line as read, for lines that hold no setting
public:
  cSetupLine();
  cSetupLine(const char *Name, const char *Value, const char *Plugin = 0);
  virtual ~cSetupLine();
  // Reads one line of the file; false when it fits no known form.
  bool Parse(const char *s);
  // Replaces the value.
  void SetValue(const char *Value);
  // The line as it is written back.
  cString ToText() const;
  const char *Plugin() const { return plugin; }
  const char *Name() const { return name; }
  const char *Value() const { return value; }
};

// All host and plugin settings.
class cSetup : public cList<cSetupLine> {
private:
  char *fileName;
  bool warnings;   // whether Load reported lines it did not understand
  bool unreadable; // whether the file was there but could not be read; then it is never saved
public:
  int OSDLanguage; // 0 English, 1 German, others fall back to English
  cSetup();
  virtual ~cSetup();
  // Reads FileName; a missing file means no settings. False, with a line on
  // standard error, when it is there but cannot be read whole (also when it
  // is not a regular file); Save then refuses to replace it.
  bool Load(const char *FileName);
  // Writes the settings to the file, making its directory if need be, by
  // the plugin's own way of replacing a file (sysconfig/replace.h). False,
  // with a line on standard error, when that fails.
  bool Save();
  // The setting Name of Section (a plugin's name, or null), or null.
  cSetupLine *Get(const char *Name, const char *Section = 0);
  // Stores Value under Section.Name: replaces the value of every line of the
  // key (the name in any letter case) or appends one.
  void Store(const char *Name, const char *Value, const char *Section);
  const char *FileName() const { return fileName; }
};

// The host's settings.
extern cSetup Setup;

#endif
