// SPDX-License-Identifier: GPL-2.0-or-later
// osdlister: a test-only plugin for VDR 1.4 that follows the OSD through a
// status monitor and lists it over SVDRP, as Debian's svdrposd does for the
// VDRs of today:
//
//   PLUG osdlister LSTO
//   920-T:TITLE
//   920-I:ITEM            (920-S: for the current item)
//   920-R:RED             (and G:, Y:, B: for the other colour keys shown)
//   920 M:MESSAGE         (the last line has a blank after the code)
//
// and "930 Currently not on OSD" when nothing is shown. A menu is shown from
// its title on (an empty one too: "920 T:") until it is cleared. The texts are given
// in UTF-8, as svdrposd gives them, from the character set of the OSD
// language (VDR 1.4 knows single-byte sets only). VDR 1.4 tells the
// monitor the current item by its text only: the current item is the one
// with that text; a text that no item has is the current item's new text
// (an edit item that changed its value).
#include <iconv.h>
#include <string>
#include <strings.h>
#include <vector>

#include <vdr/config.h>
#include <vdr/i18n.h>
#include <vdr/plugin.h>
#include <vdr/status.h>
#include <vdr/thread.h>

static const char *VERSION = "1.0";
static const char *DESCRIPTION = "Lists the OSD over SVDRP (tests only)";

// A code point in UTF-8, appended to Out.
static void AppendUtf8(std::string &Out, unsigned int Code)
{
  if (Code < 0x80)
    Out += char(Code);
  else if (Code < 0x800) {
    Out += char(0xc0 | (Code >> 6));
    Out += char(0x80 | (Code & 0x3f));
  }
  else {
    Out += char(0xe0 | (Code >> 12));
    Out += char(0x80 | ((Code >> 6) & 0x3f));
    Out += char(0x80 | (Code & 0x3f));
  }
}

// Text in ISO 8859-1 or, with Euro true, ISO 8859-15, in UTF-8. These are
// converted here: the C library's converters are modules of its own, which
// a box's system (or the target's libraries under emulation) may not have.
static std::string Latin1Utf8(const std::string &Text, bool Euro)
{
  // Where ISO 8859-15 differs from ISO 8859-1.
  static const unsigned int euroSet[][2] = {
    { 0xa4, 0x20ac }, { 0xa6, 0x0160 }, { 0xa8, 0x0161 }, { 0xb4, 0x017d },
    { 0xb8, 0x017e }, { 0xbc, 0x0152 }, { 0xbd, 0x0153 }, { 0xbe, 0x0178 },
  };
  std::string out;
  for (size_t i = 0; i < Text.size(); i++) {
    unsigned int c = (unsigned char)Text[i];
    for (size_t e = 0; Euro && e < sizeof(euroSet) / sizeof(euroSet[0]); e++) {
      if (euroSet[e][0] == c) {
        c = euroSet[e][1];
        break;
      }
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Text in the character set of the OSD language, in UTF-8; as it is when
// it cannot be converted.
static std::string Utf8(const std::string &Text)
{
  const char *set = I18nCharSets()[Setup.OSDLanguage];
  if (strcasecmp(set, "iso8859-1") == 0 || strcasecmp(set, "iso8859-15") == 0)
    return Latin1Utf8(Text, strcasecmp(set, "iso8859-15") == 0);
  iconv_t cd = iconv_open("UTF-8", set);
  if (cd == (iconv_t)-1)
    return Text;
  std::string in = Text, out(Text.size() * 4, '\0');
  char *i = &in[0], *o = &out[0];
  size_t ni = in.size(), no = out.size();
  bool ok = iconv(cd, &i, &ni, &o, &no) != (size_t)-1;
  iconv_close(cd);
  return ok ? out.substr(0, out.size() - no) : Text;
}

// The OSD as the status messages describe it.
class cOsdListerStatus : public cStatus {
private:
  cMutex mutex;
  bool menu; // a menu is shown: its title came since the last clear
  std::string title;
  std::vector<std::string> items;
  int current; // index into items, -1 for none
  std::string message;
  std::string keys[4]; // red, green, yellow, blue; "" for a key not shown
protected:
  virtual void OsdClear(void)
  {
    cMutexLock lock(&mutex);
    menu = false;
    title.clear();
    items.clear();
    current = -1;
    message.clear();
    for (int i = 0; i < 4; i++)
      keys[i].clear();
  }
  virtual void OsdTitle(const char *Title)
  {
    cMutexLock lock(&mutex);
    menu = true;
    title = Title ? Title : "";
  }
  virtual void OsdStatusMessage(const char *Message)
  {
    cMutexLock lock(&mutex);
    message = Message ? Message : "";
  }
  virtual void OsdHelpKeys(const char *Red, const char *Green, const char *Yellow, const char *Blue)
  {
    cMutexLock lock(&mutex);
    const char *k[4] = { Red, Green, Yellow, Blue };
    for (int i = 0; i < 4; i++)
      keys[i] = k[i] ? k[i] : "";
  }
  virtual void OsdItem(const char *Text, int Index)
  {
    cMutexLock lock(&mutex);
    if (Index < 0)
      return;
    if (size_t(Index) >= items.size())
      items.resize(Index + 1);
    items[Index] = Text ? Text : "";
  }
  virtual void OsdCurrentItem(const char *Text)
  {
    cMutexLock lock(&mutex);
    std::string t = Text ? Text : "";
    if (current >= 0 && items[current] == t)
      return;
    for (size_t i = 0; i < items.size(); i++) {
      if (items[i] == t) {
        current = int(i);
        return;
      }
    }
    if (current >= 0)
      items[current] = t;
  }
public:
  cOsdListerStatus(void) : menu(false), current(-1) {}
  // The LSTO reply's lines, each ending in a newline; "" when nothing is shown.
  std::string List(void)
  {
    cMutexLock lock(&mutex);
    std::string r;
    if (menu)
      r += "T:" + Utf8(title) + "\n";
    for (size_t i = 0; i < items.size(); i++)
      r += (int(i) == current ? "S:" : "I:") + Utf8(items[i]) + "\n";
    static const char *const kinds[4] = { "R:", "G:", "Y:", "B:" };
    for (int i = 0; i < 4; i++) {
      if (!keys[i].empty())
        r += kinds[i] + Utf8(keys[i]) + "\n";
    }
    if (!message.empty())
      r += "M:" + Utf8(message) + "\n";
    return r;
  }
};

// The plugin: the monitor, and the SVDRP command that lists what it saw.
class cPluginOsdlister : public cPlugin {
private:
  cOsdListerStatus *status;
public:
  cPluginOsdlister(void) : status(NULL) {}
  virtual ~cPluginOsdlister() { delete status; }
  virtual const char *Version(void) { return VERSION; }
  virtual const char *Description(void) { return DESCRIPTION; }
  virtual bool Start(void)
  {
    status = new cOsdListerStatus; // a status monitor registers itself
    return true;
  }
  virtual const char **SVDRPHelpPages(void)
  {
    static const char *pages[] = { "LSTO\n"
                                   "    Lists the OSD: its title, items, colour keys and message.",
                                   NULL };
    return pages;
  }
  virtual cString SVDRPCommand(const char *Command, const char *Option, int &ReplyCode)
  {
    (void)Option;
    if (strcasecmp(Command, "LSTO") != 0)
      return NULL;
    std::string list = status ? status->List() : "";
    if (list.empty()) {
      ReplyCode = 930;
      return "Currently not on OSD";
    }
    // VDR puts the code before each line, with a blank after the last one's.
    ReplyCode = 920;
    return cString(list.c_str());
  }
};

VDRPLUGINCREATOR(cPluginOsdlister)
