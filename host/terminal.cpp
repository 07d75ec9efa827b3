// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal view: the open menu on the left, the simulated HD output on
// the right when the driver simulator is in use, and below them what the
// plugins printed. The process's standard output and standard error go into
// an unlinked file while the view runs; the view shows its tail. Drawing uses
// ANSI escapes on the terminal itself, keys come from standard input in raw
// mode.
#include "host/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

#include <vdr/menuitems.h>
#include <vdr/osdbase.h>
#include <vdr/thread.h>
#include <vdr/tools.h>

#include "host/hdpane.h"
#include "host/keyboard.h"
#include "host/latin1.h"
#include "host/osdbuttons.h"
#include "host/outputlog.h"
#include "host/termstate.h"
#include "host/textwidth.h"

namespace {

class cTerminalView {
private:
  cTerminalOsd &osd;
  cOutputLog &log;
  cHdPane hdPane;
  int rows, cols;
  std::string status; // the status line's text, "" for none
  void Size();
  // The lines of Menu (title first), each exactly Width columns wide.
  std::vector<std::string> MenuLines(const cOsdMenu *Menu, int Width, int Height) const;
  // The width of each tab-separated column of Menu's items: the menu's own
  // width for it, widened so that the longest text still leaves a blank.
  std::vector<int> ColumnWidths(const cOsdMenu *Menu) const;
  // One item's text in the given columns.
  std::string ItemText(const std::vector<int> &Columns, const cOsdItem *Item, int Width) const;
  // The line of keys at the top, for what the keys do now, Width columns
  // at most: shortened, and then without the middle keys, but never without q.
  std::string Help(const cOsdMenu *Menu, int Width) const;
  // The colour keys the OSD shows, each on its colour, Width columns wide.
  std::string Buttons(int Width) const;
public:
  cTerminalView(cTerminalOsd &Osd, cOutputLog &Log) : osd(Osd), log(Log), rows(24), cols(80) {}
  // Draws the whole screen with Menu (the host's open object when null).
  void Draw(const cOsdMenu *Menu = NULL);
  // Reads new output and the HD fields; true when the screen should change.
  bool Changed();
  // Sets the status line, "" for none; shown at the next Draw.
  void SetStatus(const std::string &Text) { status = Text; }
};

void cTerminalView::Size()
{
  struct winsize ws;
  if (ioctl(TermState.screen, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  }
}

std::vector<int> cTerminalView::ColumnWidths(const cOsdMenu *Menu) const
{
  // As a skin keeps each column at one position, every value lines up; a
  // terminal has no smaller font for a long label, so its column grows.
  std::vector<int> widths;
  for (int i = 0; i < 5; i++)
    widths.push_back(Menu->Col(i));
  for (const cOsdItem *item = Menu->First(); item; item = Menu->Next(item)) {
    std::string text = Latin1ToUtf8(item->Text());
    size_t start = 0;
    for (int tab = 0; tab < 5; tab++) {
      size_t end = text.find('\t', start);
      if (end == std::string::npos)
        break;
      int w = TextWidth(text.substr(start, end - start)) + 1;
      if (widths[size_t(tab)] > 0 && w > widths[size_t(tab)])
        widths[size_t(tab)] = w;
      start = end + 1;
    }
  }
  return widths;
}

std::string cTerminalView::ItemText(const std::vector<int> &Columns, const cOsdItem *Item, int Width) const
{
  // The tab-separated columns, each padded to its width.
  std::string text = Latin1ToUtf8(Item->Text());
  std::string line;
  size_t start = 0;
  for (int tab = 0;; tab++) {
    size_t end = text.find('\t', start);
    if (end == std::string::npos) {
      line += text.substr(start);
      break;
    }
    std::string column = text.substr(start, end - start);
    int w = tab < 5 ? Columns[size_t(tab)] : 0;
    int pad = w > TextWidth(column) ? w - TextWidth(column) : 1;
    line += column + std::string(size_t(pad), ' ');
    start = end + 1;
  }
  // A long text being edited is shifted so that the edited character shows.
  const cMenuEditStrItem *s = dynamic_cast<const cMenuEditStrItem *>(Item);
  if (s && s->InEditMode() && Width > 12) {
    int valueStart = TextWidth(line) - TextWidth(Latin1ToUtf8(s->Value()));
    int cursor = valueStart + s->Position();
    if (valueStart >= 0 && cursor + 3 > Width) {
      int drop = cursor + 3 - Width + Width / 3;
      if (drop > s->Position())
        drop = s->Position();
      std::string head = Cut(line, valueStart);
      std::string value = line.substr(head.size());
      line = head + "<" + value.substr(Cut(value, drop + 1).size());
    }
  }
  return line;
}

std::vector<std::string> cTerminalView::MenuLines(const cOsdMenu *Menu, int Width, int Height) const
{
  std::vector<std::string> lines;
  const cOsdObject *o = Menu ? Menu : osd.Object();
  if (!o) {
    lines.push_back("\x1b[1m" + Fit(" VDR", Width) + "\x1b[0m");
    lines.push_back(Fit(" No menu is open: m opens the main menu.", Width));
    return lines;
  }
  const cOsdMenu *m = dynamic_cast<const cOsdMenu *>(o);
  if (!m) {
    lines.push_back(Fit(" (OSD object)", Width));
    return lines;
  }
  // Appended piece by piece: GCC 12 at -O3 takes a text put before a
  // temporary string for an overlapping copy (-Wrestrict).
  std::string title = "\x1b[1m";
  title += Fit(std::string(" ").append(Latin1ToUtf8(m->Title())), Width);
  title += "\x1b[0m";
  lines.push_back(title);
  lines.push_back(std::string(size_t(Width), '-'));
  if (!m->First() && (!m->Title() || !*m->Title())) {
    // A plugin's empty menu without a title stands for something running
    // outside VDR's OSD, as the plugin's session does; the view says so.
    lines.push_back(Fit(" (an empty menu: a session runs; Backspace ends it)", Width));
    return lines;
  }
  // The colour keys take the menu's last line, as on the box's OSD.
  bool buttons = cOsdButtons::Any() && Height > 3;
  int visible = Height - 2 - (buttons ? 1 : 0);
  int first = m->Current() >= visible ? m->Current() - visible + 1 : 0;
  std::vector<int> columns = ColumnWidths(m);
  int i = 0;
  for (const cOsdItem *item = m->First(); item; item = m->Next(item), i++) {
    if (i < first || i >= first + visible)
      continue;
    bool current = i == m->Current();
    std::string text = Fit((current ? " > " : "   ") + ItemText(columns, item, Width - 3), Width);
    lines.push_back(current ? "\x1b[7m" + text + "\x1b[0m" : text);
  }
  if (buttons) {
    while (int(lines.size()) < Height - 1)
      lines.push_back(std::string(size_t(Width), ' '));
    lines.push_back(Buttons(Width));
  }
  return lines;
}

std::string cTerminalView::Buttons(int Width) const
{
  // F1 to F4 are the colour keys; each text on its key's colour.
  static const char *const Colours[obCount] = { "\x1b[41;97m", "\x1b[42;30m", "\x1b[43;30m", "\x1b[44;97m" };
  std::string line, plain;
  for (int b = 0; b < obCount; b++) {
    const std::string &text = cOsdButtons::Text(eOsdButton(b));
    if (text.empty())
      continue;
    std::string key = " F" + std::to_string(b + 1) + " " + Latin1ToUtf8(text.c_str()) + " ";
    if (TextWidth(plain + " " + key) > Width)
      break;
    plain += " " + key;
    line += std::string(" ") + Colours[b] + key + "\x1b[0m";
  }
  return line + std::string(size_t(Width - TextWidth(plain)), ' ');
}

bool cTerminalView::Changed()
{
  fflush(stdout);
  fflush(stderr);
  bool changed = log.Update();
  if (hdPane.Update())
    changed = true;
  return changed;
}

std::string cTerminalView::Help(const cOsdMenu *Menu, int Width) const
{
  const cOsdMenu *m = Menu ? Menu : dynamic_cast<const cOsdMenu *>(osd.Object());
  const cMenuEditStrItem *s = m ? dynamic_cast<const cMenuEditStrItem *>(m->Get(m->Current())) : NULL;
  // Each key in a long and a short form; q quit comes last and always stays.
  static const char *const Editing[][2] = {
    { "editing: Up/Down or digits character", "editing: Up/Down/digits" },
    { "Left/Right move", "Left/Right" },
    { "F1-F3 colour keys below", "F1-F3" },
    { "Enter keep", "Enter keep" },
    { "Esc drop", "Esc drop" },
    { "q quit", "q quit" },
  };
  static const char *const Browsing[][2] = {
    { "m Menu", "m Menu" },
    { "arrows", "arrows" },
    { "Enter Ok", "Enter Ok" },
    { "Esc/Backspace Back", "Esc Back" },
    { "F1-F4 Red Green Yellow Blue", "F1-F4 colours" },
    { "q quit", "q quit" },
  };
  bool editing = s && s->InEditMode();
  const char *const(*keys)[2] = editing ? Editing : Browsing;
  size_t count = editing ? sizeof(Editing) / sizeof(Editing[0]) : sizeof(Browsing) / sizeof(Browsing[0]);
  std::vector<std::string> shown;
  for (int form = 0; form < 2; form++) {
    shown.clear();
    for (size_t i = 0; i < count; i++)
      shown.push_back(keys[i][form]);
    std::string line;
    for (const auto &k : shown)
      line += (line.empty() ? " " : " | ") + k;
    if (TextWidth(line) <= Width)
      return line;
  }
  // Too narrow for all of them: the keys before the last go, from the
  // next to last backwards; the first and q stay.
  while (shown.size() > 2) {
    shown.erase(shown.end() - 2);
    std::string line;
    for (const auto &k : shown)
      line += (line.empty() ? " " : " | ") + k;
    if (TextWidth(line) <= Width)
      return line;
  }
  return " " + shown.back();
}

void cTerminalView::Draw(const cOsdMenu *Menu)
{
  Changed();
  Size();
  std::string screen = "\x1b[H";
  if (rows < 8 || cols < 30) {
    screen += "\x1b[2J" + Cut(std::string(program_invocation_short_name) + ": the terminal is too small", cols);
    WriteAll(TermState.screen, screen.data(), screen.size());
    return;
  }
  bool hd = cHdPane::InUse();
  int hdWidth = hd ? (cols >= 72 ? 30 : cols / 3) : 0;
  int menuWidth = cols - (hd ? hdWidth + 1 : 0);
  int menuRows = (rows - 3) * 3 / 5;
  int outRows = rows - 3 - menuRows;
  std::vector<std::string> left = MenuLines(Menu, menuWidth, menuRows);
  std::vector<std::string> right = hd ? hdPane.Lines(hdWidth, menuRows) : std::vector<std::string>();
  screen += "\x1b[7m" + Fit(Help(Menu, cols), cols) + "\x1b[0m\r\n";
  for (int r = 0; r < menuRows; r++) {
    screen += r < int(left.size()) ? left[r] : std::string(size_t(menuWidth), ' ');
    if (hd) {
      screen += '|';
      screen += r < int(right.size()) ? right[r] : std::string(size_t(hdWidth), ' ');
    }
    screen += "\x1b[K\r\n";
  }
  // The status line is the output pane's heading; the status comes first.
  std::string shown = status.empty() ? Latin1ToUtf8(osd.Message().c_str()) : status;
  std::string heading = (shown.empty() ? "" : "-- " + shown + " ") + "-- output of the plugins ";
  screen += "\x1b[1m" + Fit(heading + std::string(size_t(cols), '-'), cols) + "\x1b[0m\r\n";
  std::vector<std::string> out = Wrapped(log.Tail(outRows), cols, outRows);
  for (int r = 0; r < outRows; r++) {
    screen += r < int(out.size()) ? out[r] : "";
    screen += "\x1b[K";
    if (r + 1 < outRows)
      screen += "\r\n";
  }
  screen += "\x1b[J";
  WriteAll(TermState.screen, screen.data(), screen.size());
}

cTerminalView *RunningView = NULL; // for the display and sleep hooks
long BusySince = -1;               // when the key being processed was pressed (ms), -1 when none is

// Redraws at once when a menu draws itself, so that a long step shows.
void DisplayHook(const cOsdMenu *Menu)
{
  if (RunningView)
    RunningView->Draw(Menu);
}

// While a plugin waits on the host's thread (a session starting), the view
// says so and how long it has waited, with the output and HD fields so far.
void SleepHook()
{
  if (!RunningView || BusySince < 0)
    return;
  RunningView->SetStatus("busy: " + std::to_string((long(cTimeMs::Now()) - BusySince) / 1000) +
                         " s, the plugin is waiting");
  RunningView->Draw();
}

// Runs the view until q or a signal; the result of RunTerminal.
int Loop(cTerminalView &View, cTerminalOsd &Osd)
{
  cKeyboard keyboard(TermState.keyboard);
  View.Draw();
  while (!TermStopSignal) {
    eKeys key = kNone;
    eTermKey k = keyboard.Get(250, key);
    if (k == tkQuit)
      break;
    if (k == tkHost) {
      View.SetStatus("");
      BusySince = long(cTimeMs::Now());
      Osd.ProcessKey(key);
      BusySince = -1;
      View.SetStatus("");
      View.Draw();
    }
    else if (k == tkUnknown) {
      View.SetStatus("unknown key: " + keyboard.Unknown());
      View.Draw();
    }
    else if (k == tkNone && Osd.Tick())
      View.Draw();
    else if (k == tkRedraw || TermRedraw) {
      TermRedraw = 0;
      WriteAll(TermState.screen, "\x1b[2J", 4);
      View.Draw();
    }
    else if (View.Changed())
      View.Draw();
  }
  return TermStopSignal ? 128 + TermStopSignal : 0;
}

void AtExit()
{
  RestoreTerminal();
}

} // namespace

int RunTerminal(cTerminalOsd &Osd)
{
  const char *me = program_invocation_short_name;
  TermState.keyboard = STDIN_FILENO;
  if (tcgetattr(TermState.keyboard, &TermState.modes) < 0) {
    fprintf(stderr, "%s: standard input is no terminal: %m\n", me);
    return 2;
  }
  TermState.screen = ScreenFd();
  if (TermState.screen < 0) {
    fprintf(stderr, "%s: no terminal to draw on: %m\n", me);
    return 2;
  }
  cOutputLog log;
  if (!log.Open()) {
    fprintf(stderr, "%s: cannot make a file for the plugins' output: %m\n", me);
    close(TermState.screen);
    return 2;
  }
  static bool registered = false;
  if (!registered && atexit(AtExit) == 0)
    registered = true;
  TermStopSignal = 0;
  CatchSignals();
  if (!CaptureOutput(log.Fd()) || !TakeTerminal()) {
    int err = errno;
    RestoreTerminal();
    ReleaseSignals();
    fprintf(stderr, "%s: cannot take over the terminal: %s\n", me, strerror(err));
    close(TermState.screen);
    return 2;
  }
  cTerminalView view(Osd, log);
  RunningView = &view;
  OsdDisplayHook = DisplayHook;
  SleepMsHook = SleepHook;
  int result = Loop(view, Osd);
  SleepMsHook = NULL;
  OsdDisplayHook = NULL;
  RunningView = NULL;
  fflush(stdout);
  fflush(stderr);
  RestoreTerminal();
  ReleaseSignals();
  close(TermState.screen);
  TermState.screen = -1;
  return result;
}
