// SPDX-License-Identifier: GPL-2.0-or-later
#include "hdoutput/hsastore.h"

#if defined(__ATOMIC_RELEASE) && defined(__ATOMIC_RELAXED)

void HsaStoreWord(volatile uint32_t *Word, uint32_t Value, bool Release)
{
  // Each branch passes a constant order, since compilers may treat a run-time one as the
  // strongest.
  if (Release)
    __atomic_store_n(Word, Value, __ATOMIC_RELEASE);
  else
    __atomic_store_n(Word, Value, __ATOMIC_RELAXED);
}

uint32_t HsaLoadWord(volatile uint32_t *Word)
{
  // Never torn, but it puts no order on the accesses around it.
  return __atomic_load_n(Word, __ATOMIC_RELAXED);
}

#else

void HsaStoreWord(volatile uint32_t *Word, uint32_t Value, bool Release)
{
  // Release is stronger here: full barriers also hold back later accesses.
  HsaStoreWordBarriers(Word, Value, Release);
}

uint32_t HsaLoadWord(volatile uint32_t *Word)
{
  return HsaLoadWordPlain(Word);
}

#endif
