// What the model of a device mode takes: the library checks a value against
// the item's record in the model's data file when it finds that file beside
// itself (a driver folder); elsewhere it only moves values.
#pragma once
#include <cstdint>

#include "peldma.h"
#include "platform/wintypes.h"

// 0 when the value may be written: no model known, or the model takes it.
// Otherwise the refusal (1 out of range, 2 not a choice, 3 not offered).
// stored: the value as it would be stored; the blocks are not changed.
int DmaModel_CheckSet(const DMACONTEXT* context, WORD id, uint32_t stored);
