// SPDX-License-Identifier: GPL-2.0-or-later
#include "hdoutput/hsastore.h"

void HsaStoreWordBarriers(volatile uint32_t *Word, uint32_t Value, bool Release)
{
  if (Release)
    __sync_synchronize();
  *Word = Value;
  // Keeps later loads and stores from overtaking this one, which a release store alone would
  // allow.
  if (Release)
    __sync_synchronize();
}

uint32_t HsaLoadWordPlain(volatile uint32_t *Word)
{
  return *Word;
}
