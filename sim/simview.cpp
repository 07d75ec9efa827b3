// SPDX-License-Identifier: GPL-2.0-or-later
#include "sim/simview.h"

#include "sim/simstate.h"

// Looks fields up in the simulator's one field table: by walking it for all values of an area, or
// by name for a single offset.
std::vector<std::pair<std::string, long>> PixmemSimFields(const std::string &Dir, int Area)
{
  std::vector<std::pair<std::string, long>> fields;
  cPixmemSim sim(Dir);
  tSimArea area;
  if (!sim.Find(Area, area))
    return fields;
  // The table ends at an entry with a null name.
  for (const tSimField *f = SimFields; f->name; f++) {
    int32_t value;
    if (sim.ReadWord(Area, f->offset, value))
      fields.emplace_back(f->name, long(value));
  }
  return fields;
}

bool PixmemSimFieldOffset(const std::string &Name, uint32_t &Offset)
{
  const tSimField *f = SimFindField(Name);
  if (f)
    Offset = f->offset;
  return f != nullptr;
}
