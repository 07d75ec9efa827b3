// SPDX-License-Identifier: GPL-2.0-or-later
// The replacing save of a small file.
#ifndef VURAZIVARU_SYSCONFIG_REPLACE_H
#define VURAZIVARU_SYSCONFIG_REPLACE_H

#include <cstddef>

// Replaces the file FileName by Length bytes of Text, safely (see the header's comment); false with errno on failure.
bool ReplaceFile(const char *FileName, const char *Text, size_t Length);

#endif
