// SPDX-License-Identifier: GPL-2.0-or-later
// pixmemctl: looks at and changes the state of the simulated shared-memory
// driver (see simstate.h): the HD fields of area 1 by name, the area table,
// the failing step and the request log.
#include "sim/simstate.h"
#include "sim/simview.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Exit codes of the command.
enum eCtlExit {
  eCtlOk = 0,     // done
  eCtlFailed = 1, // the state could not be read or changed
  eCtlUsage = 2,  // bad use
};

const char *const Usage = "usage: pixmemctl [-d DIR] init | show [AREA] | areas | get FIELD | set FIELD VALUE"
                          " | move AREA PHYS | resize AREA SIZE | fail open|info|mmap|none | log";

// The text of --help: the usage, then what the parts mean.
const char *const Help = "DIR (default: $PIXMEMSIM_DIR) holds the simulated driver's state; init makes it.\n"
                         "show, areas, get and log only look, and fail where there is no state; set,\n"
                         "move, resize and fail make a fresh state first where there is none.\n"
                         "Exit status: 0 done, 1 the state cannot be read or changed, 2 bad use.";

// Writes "pixmemctl: Text" on standard error and gives Code.
int Complain(int Code, const std::string &Text)
{
  fprintf(stderr, "pixmemctl: %s\n", Text.c_str());
  return Code;
}

// Parses a decimal or 0x-prefixed hexadecimal number, optionally negative,
// within Min..Max.
bool ParseNumber(const char *Text, long long Min, long long Max, long long &Value)
{
  const char *p = Text;
  bool negative = *p == '-';
  if (negative)
    p++;
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  if (!*p || *p == '-' || *p == '+' || *p == ' ')
    return false;
  char *end;
  errno = 0;
  unsigned long long n = strtoull(p, &end, base);
  if (*end || errno || n > (1ull << 40))
    return false;
  long long v = negative ? -static_cast<long long>(n) : static_cast<long long>(n);
  if (v < Min || v > Max)
    return false;
  Value = v;
  return true;
}

// Parses an area id.
bool ParseArea(const char *Text, int &Id)
{
  long long v;
  if (!ParseNumber(Text, INT32_MIN, INT32_MAX, v))
    return false;
  Id = int(v);
  return true;
}

// "init": fresh state.
int CmdInit(cPixmemSim &Sim)
{
  int error = Sim.Init();
  return error ? Complain(eCtlFailed, Sim.Dir() + ": " + strerror(error)) : eCtlOk;
}

// The line that describes one area.
void PrintArea(const tSimArea &A)
{
  printf("area %" PRId32 ": phys 0x%08" PRIx32 " size 0x%" PRIx32 " flags 0x%" PRIx32 " kernel_mem 0x%08" PRIx32
         " window 0x%" PRIx32 " at 0x%" PRIx32 "\n",
         A.id, A.phys, uint32_t(A.size), uint32_t(A.flags), A.kernel_mem, SimWindowLength(A), SimWindowOffset(A));
}

// "show [AREA]": the area and its HD fields.
int CmdShow(cPixmemSim &Sim, int Id)
{
  tSimArea area;
  if (!Sim.Find(Id, area))
    return Complain(eCtlFailed, "area " + std::to_string(Id) + ": no such area");
  PrintArea(area);
  for (const auto &field : PixmemSimFields(Sim.Dir(), Id)) {
    uint32_t offset = 0;
    PixmemSimFieldOffset(field.first, offset);
    printf("  %-14s 0x%03" PRIx32 " %ld\n", field.first.c_str(), offset, field.second);
  }
  return eCtlOk;
}

// "areas": the area table.
int CmdAreas(cPixmemSim &Sim)
{
  std::vector<tSimArea> areas;
  if (!Sim.Areas(areas))
    return Complain(eCtlFailed, Sim.Dir() + ": no area table");
  for (const tSimArea &a : areas)
    PrintArea(a);
  return eCtlOk;
}

// "get FIELD": one field of area 1.
int CmdGet(cPixmemSim &Sim, const char *Name)
{
  const tSimField *f = SimFindField(Name);
  if (!f)
    return Complain(eCtlUsage, std::string("unknown field: ") + Name);
  int32_t value;
  if (!Sim.ReadWord(1, f->offset, value))
    return Complain(eCtlFailed, std::string("cannot read ") + Name + " of area 1");
  printf("%" PRId32 "\n", value);
  return eCtlOk;
}

// "set FIELD VALUE": writes one field of area 1.
int CmdSet(cPixmemSim &Sim, const char *Name, const char *Text)
{
  const tSimField *f = SimFindField(Name);
  if (!f)
    return Complain(eCtlUsage, std::string("unknown field: ") + Name);
  long long value;
  if (!ParseNumber(Text, INT32_MIN, UINT32_MAX, value))
    return Complain(eCtlUsage, std::string("not a 32-bit value: ") + Text);
  if (!Sim.WriteWord(1, f->offset, int32_t(uint32_t(value))))
    return Complain(eCtlFailed, std::string("cannot write ") + Name + " of area 1");
  return eCtlOk;
}

// "move AREA PHYS" and "resize AREA SIZE".
int CmdChange(cPixmemSim &Sim, bool Move, const char *AreaText, const char *Text)
{
  int id;
  if (!ParseArea(AreaText, id))
    return Complain(eCtlUsage, std::string("not an area id: ") + AreaText);
  long long value;
  if (!ParseNumber(Text, Move ? 0 : 1, Move ? UINT32_MAX : INT32_MAX, value))
    return Complain(eCtlUsage, std::string(Move ? "not a physical address: " : "not a size: ") + Text);
  int error = Move ? Sim.Move(id, uint32_t(value)) : Sim.Resize(id, int32_t(value));
  if (error == EINVAL)
    return Complain(eCtlFailed, "area " + std::to_string(id) + ": no such area, or it does not fit there");
  return error ? Complain(eCtlFailed, Sim.Dir() + ": " + strerror(error)) : eCtlOk;
}

// "fail open|info|mmap|none".
int CmdFail(cPixmemSim &Sim, const std::string &What)
{
  if (What != "open" && What != "info" && What != "mmap" && What != "none")
    return Complain(eCtlUsage, "fail takes open, info, mmap or none, not " + What);
  return Sim.SetFailure(What) ? eCtlOk : Complain(eCtlFailed, Sim.Dir() + ": cannot write the fail file");
}

// "log": the request log.
int CmdLog(cPixmemSim &Sim)
{
  std::string text;
  if (!Sim.ReadLog(text))
    return Complain(eCtlFailed, Sim.Dir() + ": no request log");
  fputs(text.c_str(), stdout);
  return eCtlOk;
}

// True for a known command with an argument count it takes.
bool KnownCommand(const std::string &Cmd, size_t Count)
{
  static const struct {
    const char *name;
    size_t min, max;
  } commands[] = {
    { "init", 0, 0 }, { "show", 0, 1 },   { "areas", 0, 0 }, { "get", 1, 1 }, { "set", 2, 2 },
    { "move", 2, 2 }, { "resize", 2, 2 }, { "fail", 1, 1 },  { "log", 0, 0 },
  };
  for (const auto &c : commands) {
    if (Cmd == c.name)
      return Count >= c.min && Count <= c.max;
  }
  return false;
}

// Runs command Args[0] with its arguments.
int Run(cPixmemSim &Sim, const std::vector<std::string> &Args)
{
  const std::string &cmd = Args[0];
  size_t n = Args.size() - 1;
  auto arg = [&Args](size_t i) { return Args[i].c_str(); };
  if (!KnownCommand(cmd, n))
    return Complain(eCtlUsage, Usage);
  if (cmd == "init")
    return CmdInit(Sim);
  // A command that only looks makes nothing: without a state it says so.
  bool looks = cmd == "show" || cmd == "areas" || cmd == "get" || cmd == "log";
  if (looks && !Sim.Initialised())
    return Complain(eCtlFailed, Sim.Dir() + ": no simulator state here (pixmemctl -d DIR init makes one)");
  // A command that changes the state first makes a fresh one, as the device does.
  if (int error = Sim.EnsureInit())
    return Complain(eCtlFailed, Sim.Dir() + ": " + strerror(error));
  if (cmd == "show" && n <= 1) {
    int id = 1;
    if (n == 1 && !ParseArea(arg(1), id))
      return Complain(eCtlUsage, std::string("not an area id: ") + arg(1));
    return CmdShow(Sim, id);
  }
  if (cmd == "areas" && n == 0)
    return CmdAreas(Sim);
  if (cmd == "get" && n == 1)
    return CmdGet(Sim, arg(1));
  if (cmd == "set" && n == 2)
    return CmdSet(Sim, arg(1), arg(2));
  if ((cmd == "move" || cmd == "resize") && n == 2)
    return CmdChange(Sim, cmd == "move", arg(1), arg(2));
  if (cmd == "fail" && n == 1)
    return CmdFail(Sim, Args[1]);
  if (cmd == "log" && n == 0)
    return CmdLog(Sim);
  return Complain(eCtlUsage, Usage);
}

} // namespace

int main(int argc, char *argv[])
{
  std::string dir;
  if (const char *env = getenv("PIXMEMSIM_DIR"))
    dir = env;
  int i = 1;
  if (i < argc && (strcmp(argv[i], "-h") == 0 || strcmp(argv[i], "--help") == 0)) {
    printf("%s\n%s\n", Usage, Help);
    return argc == 2 ? eCtlOk : Complain(eCtlUsage, std::string("unexpected argument ") + argv[2]);
  }
  if (i < argc && strcmp(argv[i], "-d") == 0) {
    if (i + 1 >= argc)
      return Complain(eCtlUsage, "-d needs a directory");
    dir = argv[i + 1];
    i += 2;
  }
  if (i >= argc)
    return Complain(eCtlUsage, Usage);
  if (dir.empty())
    return Complain(eCtlUsage, "no state directory: give -d DIR or set PIXMEMSIM_DIR");
  cPixmemSim sim(dir);
  std::vector<std::string> args(argv + i, argv + argc);
  return Run(sim, args);
}
