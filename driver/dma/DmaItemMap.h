// Library numbers of the settings access library and their internal items.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// The internal identifier of a library number; false when it is unmapped.
bool DmaMap_ToInternal(DWORD number, WORD* id);
// Every mapped number in ascending order: count, then the pairs.
size_t DmaMap_Count();
bool DmaMap_Entry(size_t index, DWORD* number, WORD* id);

// Exchanged value <-> stored value of a library number; values without a
// pair pass unchanged. Only the low 16 bits are compared and replaced.
DWORD DmaMap_ToStored(DWORD number, DWORD exchanged);
DWORD DmaMap_ToExchanged(DWORD number, DWORD stored);

// The write-only secret text numbers.
inline bool DmaMap_IsSecretNumber(DWORD number) { return number >= 36865 && number <= 36872; }
