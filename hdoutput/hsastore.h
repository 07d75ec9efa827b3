// SPDX-License-Identifier: GPL-2.0-or-later
// The 32-bit stores and loads of the HD area's aligned words, which the HD
// output state makes all its accesses to the area with.
#ifndef VURAZIVARU_HDOUTPUT_HSASTORE_H
#define VURAZIVARU_HDOUTPUT_HSASTORE_H

#include <stdint.h>

// One store of Value to Word; with Release, every store before it is seen
// by the other side first. Compilers with the memory-model built-ins (GCC
// 4.7 and later, clang) do it with them, older ones as HsaStoreWordBarriers.
// Linked from hsastore.cpp.
void HsaStoreWord(volatile uint32_t *Word, uint32_t Value, bool Release);
// One load of Word, likewise.
uint32_t HsaLoadWord(volatile uint32_t *Word);

// The store of compilers without the built-ins: a plain volatile store,
// between full barriers with Release.
void HsaStoreWordBarriers(volatile uint32_t *Word, uint32_t Value, bool Release);
// The load of compilers without the built-ins: a plain volatile load.
uint32_t HsaLoadWordPlain(volatile uint32_t *Word);

#endif
