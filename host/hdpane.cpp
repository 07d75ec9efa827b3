// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/hdpane.h"

#include <cstdlib>

#include "host/textwidth.h"
#include "sim/simview.h"

namespace {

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

} // namespace

bool cHdPane::InUse()
{
  return getenv("PIXMEMSIM_DIR") && *getenv("PIXMEMSIM_DIR");
}

bool cHdPane::Update()
{
  std::string n;
  std::vector<std::pair<std::string, long>> f = SimulatedHdFields(n);
  if (f == fields && n == note)
    return false;
  fields = f;
  note = n;
  return true;
}

std::vector<std::string> cHdPane::Lines(int Width, int Height) const
{
  std::vector<std::string> lines;
  lines.push_back("\x1b[1m" + Fit(" HD output (simulated)", Width) + "\x1b[0m");
  lines.push_back(std::string(size_t(Width), '-'));
  if (!note.empty())
    lines.push_back(Fit(" " + note, Width));
  for (const auto &f : fields) {
    if (int(lines.size()) >= Height)
      break;
    std::string name = " " + f.first;
    std::string value = std::to_string(f.second);
    int gap = Width - TextWidth(name) - TextWidth(value) - 1;
    lines.push_back(Fit(name + std::string(size_t(gap > 1 ? gap : 1), ' ') + value, Width));
  }
  return lines;
}
