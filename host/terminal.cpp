// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal view: the open menu on the left, the simulated HD output on
// the right when the driver simulator is in use, and below them what the
// plugins printed. The process's standard output and standard error go into
// an unlinked file while the view runs; the view shows its tail. Drawing uses
// ANSI escapes on the terminal itself, keys come from standard input in raw
// mode.
#include "terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <vdr/menuitems.h>
#include <vdr/osdbase.h>

#include "osdhost.h"
#include "pluginmanager.h"

#include "sim/simview.h"

namespace {

// --- The terminal's state, restored on every way out

// What the view changed, kept where a signal handler can undo it.
struct tSaved {
  int keyboard = -1;       // standard input, in raw mode while the view runs
  int screen = -1;         // where the view draws
  bool raw = false;        // the keyboard is in raw mode
  bool shown = false;      // the view's screen is shown
  struct termios modes;    // the keyboard's modes before
  int stdoutFd = -1;       // the process's standard output before
  int stderrFd = -1;       // the process's standard error before
};

tSaved Saved;
volatile sig_atomic_t StopSignal = 0;  // the signal that ends the view, 0 for none
volatile sig_atomic_t Redraw = 0;      // the terminal was resized or continued

const char LeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
const char EnterScreen[] = "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";

// Writes all of Text; only calls that a signal handler may make.
void WriteAll(int Fd, const char *Text, size_t Size)
{
  while (Size > 0) {
    ssize_t n = write(Fd, Text, Size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    Text += n;
    Size -= size_t(n);
  }
}

// Gives the terminal and the standard streams back; safe in a signal handler
// and harmless when done twice.
void RestoreTerminal()
{
  if (Saved.shown) {
    WriteAll(Saved.screen, LeaveScreen, sizeof(LeaveScreen) - 1);
    Saved.shown = false;
  }
  if (Saved.raw) {
    tcsetattr(Saved.keyboard, TCSAFLUSH, &Saved.modes);
    Saved.raw = false;
  }
  if (Saved.stdoutFd >= 0) {
    dup2(Saved.stdoutFd, STDOUT_FILENO);
    close(Saved.stdoutFd);
    Saved.stdoutFd = -1;
  }
  if (Saved.stderrFd >= 0) {
    dup2(Saved.stderrFd, STDERR_FILENO);
    close(Saved.stderrFd);
    Saved.stderrFd = -1;
  }
}

// Puts the keyboard into raw mode and shows the view's screen.
bool TakeTerminal()
{
  struct termios t = Saved.modes;
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(Saved.keyboard, TCSAFLUSH, &t) < 0)
    return false;
  Saved.raw = true;
  WriteAll(Saved.screen, EnterScreen, sizeof(EnterScreen) - 1);
  Saved.shown = true;
  return true;
}

// The first of SIGINT, SIGTERM and SIGHUP ends the view in order (the host's
// end steps still run); a second one of them ends the process at once.
void OnStop(int Signal)
{
  if (StopSignal) {
    RestoreTerminal();
    signal(Signal, SIG_DFL);
    raise(Signal);
    return;
  }
  StopSignal = Signal;
}

// A crash: the terminal first, then the signal's own action.
void OnFatal(int Signal)
{
  RestoreTerminal();
  signal(Signal, SIG_DFL);
  raise(Signal);
}

// Stopped from outside: the terminal is given back while the process waits.
void OnSuspend(int Signal)
{
  (void)Signal;
  int err = errno;
  bool view = Saved.shown;
  if (view) {
    WriteAll(Saved.screen, LeaveScreen, sizeof(LeaveScreen) - 1);
    Saved.shown = false;
  }
  if (Saved.raw)
    tcsetattr(Saved.keyboard, TCSAFLUSH, &Saved.modes);
  kill(getpid(), SIGSTOP);
  // Continued.
  if (Saved.raw) {
    Saved.raw = false;
    TakeTerminal();
  }
  else if (view) {
    WriteAll(Saved.screen, EnterScreen, sizeof(EnterScreen) - 1);
    Saved.shown = true;
  }
  Redraw = 1;
  errno = err;
}

void OnResize(int Signal)
{
  (void)Signal;
  Redraw = 1;
}

void Catch(int Signal, void (*Handler)(int), int Flags = 0)
{
  struct sigaction sa;
  memset(&sa, 0, sizeof(sa));
  sa.sa_handler = Handler;
  sa.sa_flags = Flags;  // no SA_RESTART: a waiting poll returns at once
  sigemptyset(&sa.sa_mask);
  sigaction(Signal, &sa, NULL);
}

const int StopSignals[] = { SIGINT, SIGTERM, SIGHUP };
const int FatalSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };

void CatchSignals()
{
  for (int s : StopSignals)
    Catch(s, OnStop);
  for (int s : FatalSignals)
    Catch(s, OnFatal);
  Catch(SIGTSTP, OnSuspend);
  Catch(SIGWINCH, OnResize, SA_RESTART);
}

void ReleaseSignals()
{
  for (int s : StopSignals)
    signal(s, SIG_DFL);
  for (int s : FatalSignals)
    signal(s, SIG_DFL);
  signal(SIGTSTP, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);
}

// --- Texts on the screen

// Columns that a UTF-8 text takes: one for each character.
int TextWidth(const std::string &Text)
{
  int w = 0;
  for (unsigned char c : Text)
    w += (c & 0xc0) != 0x80;
  return w;
}

// The first Columns characters of a UTF-8 text.
std::string Cut(const std::string &Text, int Columns)
{
  int w = 0;
  for (size_t i = 0; i < Text.size(); i++) {
    if ((Text[i] & 0xc0) != 0x80 && w++ == Columns)
      return Text.substr(0, i);
  }
  return Text;
}

// Text cut or padded with blanks to exactly Columns characters.
std::string Fit(const std::string &Text, int Columns)
{
  std::string s = Cut(Text, Columns);
  return s + std::string(size_t(Columns - TextWidth(s)), ' ');
}

// Length of the valid UTF-8 sequence at P (with N bytes left), 0 if none.
size_t Utf8Sequence(const unsigned char *P, size_t N)
{
  size_t len = P[0] >= 0xf0 && P[0] < 0xf5 ? 4 : P[0] >= 0xe0 ? 3 : P[0] >= 0xc2 ? 2 : 0;
  if (!len || len > N || P[0] >= 0xf5)
    return 0;
  for (size_t i = 1; i < len; i++) {
    if ((P[i] & 0xc0) != 0x80)
      return 0;
  }
  return len;
}

// A line the plugins printed, made safe to show: UTF-8 stays, other bytes are
// taken as ISO-8859-1, tabs become blanks, other control characters and
// escape sequences go.
std::string Printable(const std::string &Line)
{
  std::string s;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(Line.data());
  size_t n = Line.size();
  for (size_t i = 0; i < n; ) {
    unsigned char c = p[i];
    if (c == '\t') {
      s += std::string(size_t(8 - TextWidth(s) % 8), ' ');
      i++;
    }
    else if (c == 0x1b) {
      // An escape sequence: ESC [ parameters final byte, or ESC and one byte.
      i++;
      if (i < n && p[i] == '[') {
        for (i++; i < n && (p[i] < 0x40 || p[i] > 0x7e); i++)
          ;
      }
      if (i < n)
        i++;
    }
    else if (c < 0x20 || c == 0x7f)
      i++;
    else if (c < 0x80) {
      s += char(c);
      i++;
    }
    else if (size_t len = Utf8Sequence(p + i, n - i)) {
      s.append(Line, i, len);
      i += len;
    }
    else {
      char latin1[2] = { char(c), 0 };
      s += Latin1ToUtf8(latin1);
      i++;
    }
  }
  return s;
}

// The last Rows screen lines of Lines, each line wrapped at Columns.
std::vector<std::string> Wrapped(const std::vector<std::string> &Lines, int Columns, int Rows)
{
  std::vector<std::string> rows;
  for (const auto &l : Lines) {
    std::string rest = l;
    do {
      std::string part = Cut(rest, Columns);
      rows.push_back(part);
      rest.erase(0, part.size());
    } while (!rest.empty());
  }
  if (rows.size() > size_t(Rows))
    rows.erase(rows.begin(), rows.end() - Rows);
  return rows;
}

// --- What the plugins printed

// The tail of the file that standard output and standard error go to.
class cOutputLog {
private:
  int fd;
  off_t offset;                   // how far the file has been read
  std::string partial;            // a last line without its newline yet
  std::deque<std::string> lines;  // the lines read, oldest first
  static const size_t MaxLines = 1000;
  void AddLine(const std::string &Line);
public:
  cOutputLog() : fd(-1), offset(0) {}
  ~cOutputLog() { Close(); }
  // Makes the unlinked file; false with errno set when that fails.
  bool Open();
  int Fd() const { return fd; }
  void Close();
  // Reads what was added since; true when there was anything.
  bool Update();
  // The last Count lines, the unfinished one included.
  std::vector<std::string> Tail(int Count) const;
};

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

// --- The simulated HD output

// The HD area's fields as the driver simulator in PIXMEMSIM_DIR holds them;
// none without the simulator, and Note says why when it is in use.
std::vector<std::pair<std::string, long>> SimulatedHdFields(std::string &Note)
{
  std::vector<std::pair<std::string, long>> fields;
  const char *dir = getenv("PIXMEMSIM_DIR");
  if (!dir || !*dir)
    return fields;
  fields = PixmemSimFields(dir, 1);
  if (fields.empty())
    Note = "no HD area yet";
  return fields;
}

// --- Keys

// A key from the keyboard, or the view's own keys.
enum eTermKey { tkNone, tkHost, tkQuit, tkRedraw };

// Turns the keyboard's bytes into keys.
class cKeyboard {
private:
  int fd;
  std::string pending;  // bytes read and not yet used
  // Waits up to TimeoutMs for more bytes; false when none came.
  bool Fill(int TimeoutMs);
  // The key of an escape sequence (pending begins with ESC).
  eTermKey Escape(eKeys &Key);
public:
  explicit cKeyboard(int Fd) : fd(Fd) {}
  // Waits up to TimeoutMs for a key.
  eTermKey Get(int TimeoutMs, eKeys &Key);
};

bool cKeyboard::Fill(int TimeoutMs)
{
  struct pollfd p = { fd, POLLIN, 0 };
  if (poll(&p, 1, TimeoutMs) <= 0)
    return false;
  char buffer[256];
  ssize_t n = ::read(fd, buffer, sizeof(buffer));
  if (n <= 0)
    return false;
  pending.append(buffer, size_t(n));
  return true;
}

eTermKey cKeyboard::Escape(eKeys &Key)
{
  // A lone ESC is the Escape key; a sequence follows it at once.
  if (pending.size() == 1 && !Fill(40)) {
    pending.clear();
    Key = kBack;
    return tkHost;
  }
  if (pending[1] != '[' && pending[1] != 'O') {
    pending.erase(0, 1);
    Key = kBack;
    return tkHost;
  }
  // ESC [ parameters final, ESC O letter, and the console's ESC [ [ letter.
  size_t end = 2;
  for (;;) {
    if (end >= pending.size() && !Fill(40))
      break;
    if (end >= pending.size())
      break;
    unsigned char c = pending[end];
    if (pending[1] == 'O' || (c >= 0x40 && c <= 0x7e && !(end == 2 && c == '[')))
      break;
    end++;
  }
  if (end >= pending.size()) {
    pending.clear();
    return tkNone;
  }
  std::string seq = pending.substr(1, end);
  pending.erase(0, end + 1);
  char last = seq.back();
  static const struct { const char *seq; eKeys key; } Fkeys[] = {
    { "OP", kRed }, { "OQ", kGreen }, { "OR", kYellow }, { "OS", kBlue },
    { "[11~", kRed }, { "[12~", kGreen }, { "[13~", kYellow }, { "[14~", kBlue },
    { "[[A", kRed }, { "[[B", kGreen }, { "[[C", kYellow }, { "[[D", kBlue },
  };
  for (const auto &f : Fkeys) {
    if (seq == f.seq) {
      Key = f.key;
      return tkHost;
    }
  }
  switch (last) {
    case 'A': Key = kUp; return tkHost;
    case 'B': Key = kDown; return tkHost;
    case 'C': Key = kRight; return tkHost;
    case 'D': Key = kLeft; return tkHost;
    case 'P': Key = kRed; return tkHost;     // F1 to F4 with a modifier
    case 'Q': Key = kGreen; return tkHost;
    case 'R': Key = kYellow; return tkHost;
    case 'S': Key = kBlue; return tkHost;
    default: return tkNone;                 // a key the host does not have
  }
}

eTermKey cKeyboard::Get(int TimeoutMs, eKeys &Key)
{
  if (pending.empty() && !Fill(TimeoutMs))
    return tkNone;
  if (pending.empty())
    return tkNone;
  unsigned char c = pending[0];
  if (c == 0x1b)
    return Escape(Key);
  pending.erase(0, 1);
  if (c == '\r' || c == '\n') {
    Key = kOk;
    return tkHost;
  }
  if (c == 0x7f || c == 0x08) {
    Key = kBack;
    return tkHost;
  }
  if (c >= '0' && c <= '9') {
    Key = eKeys(k0 + (c - '0'));
    return tkHost;
  }
  if (c == 'm') {
    Key = kMenu;
    return tkHost;
  }
  if (c == 'q' || c == 0x03 || c == 0x04)
    return tkQuit;
  if (c == 0x0c)
    return tkRedraw;
  return tkNone;
}

// --- The view

class cTerminalView {
private:
  cOsdHost &osd;
  cOutputLog &log;
  int rows, cols;
  std::string hdNote;
  std::vector<std::pair<std::string, long>> hdFields;
  void Size();
  // The lines of Menu (title first), each exactly Width columns wide.
  std::vector<std::string> MenuLines(const cOsdMenu *Menu, int Width, int Height) const;
  // The width of each tab-separated column of Menu's items: the menu's own
  // width for it, widened so that the longest text still leaves a blank.
  std::vector<int> ColumnWidths(const cOsdMenu *Menu) const;
  // One item's text in the given columns.
  std::string ItemText(const std::vector<int> &Columns, const cOsdItem *Item, int Width) const;
  std::vector<std::string> HdLines(int Width, int Height) const;
  // The line of keys at the top, for what the keys do now.
  std::string Help(const cOsdMenu *Menu) const;
public:
  cTerminalView(cOsdHost &Osd, cOutputLog &Log) : osd(Osd), log(Log), rows(24), cols(80) {}
  // Draws the whole screen with Menu (the host's open object when null).
  void Draw(const cOsdMenu *Menu = NULL);
  // Reads new output and the HD fields; true when the screen should change.
  bool Changed();
};

void cTerminalView::Size()
{
  struct winsize ws;
  if (ioctl(Saved.screen, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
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
  for (int tab = 0; ; tab++) {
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
  lines.push_back("\x1b[1m" + Fit(" " + Latin1ToUtf8(m->Title()), Width) + "\x1b[0m");
  lines.push_back(std::string(size_t(Width), '-'));
  int visible = Height - 2;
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
  return lines;
}

std::vector<std::string> cTerminalView::HdLines(int Width, int Height) const
{
  std::vector<std::string> lines;
  lines.push_back("\x1b[1m" + Fit(" HD output (simulated)", Width) + "\x1b[0m");
  lines.push_back(std::string(size_t(Width), '-'));
  if (!hdNote.empty())
    lines.push_back(Fit(" " + hdNote, Width));
  for (const auto &f : hdFields) {
    if (int(lines.size()) >= Height)
      break;
    std::string name = " " + f.first;
    std::string value = std::to_string(f.second);
    int gap = Width - TextWidth(name) - TextWidth(value) - 1;
    lines.push_back(Fit(name + std::string(size_t(gap > 1 ? gap : 1), ' ') + value, Width));
  }
  return lines;
}

bool cTerminalView::Changed()
{
  fflush(stdout);
  fflush(stderr);
  bool changed = log.Update();
  std::string note;
  std::vector<std::pair<std::string, long>> fields = SimulatedHdFields(note);
  if (fields != hdFields || note != hdNote) {
    hdFields = fields;
    hdNote = note;
    changed = true;
  }
  return changed;
}

std::string cTerminalView::Help(const cOsdMenu *Menu) const
{
  const cOsdMenu *m = Menu ? Menu : dynamic_cast<const cOsdMenu *>(osd.Object());
  const cMenuEditStrItem *s = m ? dynamic_cast<const cMenuEditStrItem *>(m->Get(m->Current())) : NULL;
  if (s && s->InEditMode())
    return " editing: Up/Down character | Left/Right move | F2 insert | F3 delete | Enter keep | Esc drop";
  return " m Menu | arrows | Enter Ok | Esc/Backspace Back | F1-F4 Red Green Yellow Blue | q quit";
}

void cTerminalView::Draw(const cOsdMenu *Menu)
{
  Changed();
  Size();
  std::string screen = "\x1b[H";
  if (rows < 8 || cols < 30) {
    screen += "\x1b[2J" + Cut("vdrhost: the terminal is too small", cols);
    WriteAll(Saved.screen, screen.data(), screen.size());
    return;
  }
  bool hd = getenv("PIXMEMSIM_DIR") && *getenv("PIXMEMSIM_DIR");
  int hdWidth = hd ? (cols >= 72 ? 30 : cols / 3) : 0;
  int menuWidth = cols - (hd ? hdWidth + 1 : 0);
  int menuRows = (rows - 3) * 3 / 5;
  int outRows = rows - 3 - menuRows;
  std::vector<std::string> left = MenuLines(Menu, menuWidth, menuRows);
  std::vector<std::string> right = hd ? HdLines(hdWidth, menuRows) : std::vector<std::string>();
  screen += "\x1b[7m" + Fit(Help(Menu), cols) + "\x1b[0m\r\n";
  for (int r = 0; r < menuRows; r++) {
    screen += r < int(left.size()) ? left[r] : std::string(size_t(menuWidth), ' ');
    if (hd)
      screen += "|" + (r < int(right.size()) ? right[r] : std::string(size_t(hdWidth), ' '));
    screen += "\x1b[K\r\n";
  }
  screen += "\x1b[1m" + Fit("-- output of the plugins " + std::string(size_t(cols), '-'), cols) + "\x1b[0m\r\n";
  std::vector<std::string> out = Wrapped(log.Tail(outRows), cols, outRows);
  for (int r = 0; r < outRows; r++) {
    screen += r < int(out.size()) ? out[r] : "";
    screen += "\x1b[K";
    if (r + 1 < outRows)
      screen += "\r\n";
  }
  screen += "\x1b[J";
  WriteAll(Saved.screen, screen.data(), screen.size());
}

cTerminalView *RunningView = NULL;  // for the display hook

// Redraws at once when a menu draws itself, so that a long step shows.
void DisplayHook(const cOsdMenu *Menu)
{
  if (RunningView)
    RunningView->Draw(Menu);
}

// Where the view draws: the terminal on standard output, or the process's
// controlling terminal.
int ScreenFd()
{
  if (isatty(STDOUT_FILENO))
    return fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  return open("/dev/tty", O_WRONLY | O_CLOEXEC);
}

// Points standard output and standard error at the log's file.
bool CaptureOutput(cOutputLog &Log)
{
  fflush(stdout);
  fflush(stderr);
  Saved.stdoutFd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  Saved.stderrFd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (Saved.stdoutFd < 0 || Saved.stderrFd < 0)
    return false;
  return dup2(Log.Fd(), STDOUT_FILENO) >= 0 && dup2(Log.Fd(), STDERR_FILENO) >= 0;
}

// Runs the view until q or a signal; the result of RunTerminal.
int Loop(cTerminalView &View, cOsdHost &Osd)
{
  cKeyboard keyboard(Saved.keyboard);
  View.Draw();
  while (!StopSignal) {
    eKeys key = kNone;
    eTermKey k = keyboard.Get(250, key);
    if (k == tkQuit)
      break;
    if (k == tkHost) {
      Osd.ProcessKey(key);
      View.Draw();
    }
    else if (k == tkRedraw || Redraw) {
      Redraw = 0;
      WriteAll(Saved.screen, "\x1b[2J", 4);
      View.Draw();
    }
    else if (View.Changed())
      View.Draw();
  }
  return StopSignal ? 128 + StopSignal : 0;
}

void AtExit()
{
  RestoreTerminal();
}

} // namespace

int RunTerminal(cPluginManager &Plugins, cOsdHost &Osd)
{
  (void)Plugins;
  Saved.keyboard = STDIN_FILENO;
  if (tcgetattr(Saved.keyboard, &Saved.modes) < 0) {
    fprintf(stderr, "vdrhost: standard input is no terminal: %m\n");
    return 2;
  }
  Saved.screen = ScreenFd();
  if (Saved.screen < 0) {
    fprintf(stderr, "vdrhost: no terminal to draw on: %m\n");
    return 2;
  }
  cOutputLog log;
  if (!log.Open()) {
    fprintf(stderr, "vdrhost: cannot make a file for the plugins' output: %m\n");
    close(Saved.screen);
    return 2;
  }
  static bool registered = false;
  if (!registered && atexit(AtExit) == 0)
    registered = true;
  StopSignal = 0;
  CatchSignals();
  if (!CaptureOutput(log) || !TakeTerminal()) {
    int err = errno;
    RestoreTerminal();
    ReleaseSignals();
    fprintf(stderr, "vdrhost: cannot take over the terminal: %s\n", strerror(err));
    close(Saved.screen);
    return 2;
  }
  cTerminalView view(Osd, log);
  RunningView = &view;
  OsdDisplayHook = DisplayHook;
  int result = Loop(view, Osd);
  OsdDisplayHook = NULL;
  RunningView = NULL;
  fflush(stdout);
  fflush(stderr);
  RestoreTerminal();
  ReleaseSignals();
  close(Saved.screen);
  Saved.screen = -1;
  return result;
}
