// SPDX-License-Identifier: GPL-2.0-or-later
// A look at the simulated HD output: the named fields of an area in a
// simulator state directory, as the other side of the area sees them.
#ifndef VURAZIVARU_SIM_SIMVIEW_H
#define VURAZIVARU_SIM_SIMVIEW_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The HD fields of area Area in state directory Dir with their values, in
// the order of their offsets. Fields beyond the area's end are left out;
// empty when the directory or the area cannot be read.
std::vector<std::pair<std::string, long>> PixmemSimFields(const std::string &Dir, int Area = 1);

// Offset of the HD field Name from the area's first byte; false for an
// unknown name.
bool PixmemSimFieldOffset(const std::string &Name, uint32_t &Offset);

#endif
