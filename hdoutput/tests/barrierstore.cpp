// SPDX-License-Identifier: GPL-2.0-or-later
// The HD output state's stores as compilers without the memory-model
// built-ins make them, in place of hsastore.cpp: the state operations' tests
// run with them as well.
#include "hdoutput/hsastore.h"

void HsaStoreWord(volatile uint32_t *Word, uint32_t Value, bool Release)
{
  HsaStoreWordBarriers(Word, Value, Release);
}

uint32_t HsaLoadWord(volatile uint32_t *Word)
{
  return HsaLoadWordPlain(Word);
}
