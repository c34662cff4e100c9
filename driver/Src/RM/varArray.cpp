/*
 * Keeps a block of equal-sized slots behind a small record and copies whole elements in and out by
 * index. VarArray_Create allocates the block, VarArray_Grow enlarges it by the count first asked
 * for, and VarArray_Free returns the record to the empty state that VarArray_Init sets. Init and
 * Create overwrite the record without releasing a block it holds, so a filled record goes through
 * Free first. Failures come back as -1.
 */
#include "varArray.h"

#include <cstring>

#include "psmem.h"

int VarArray_Init(VARARRAY* array) {
  if (!array) return -1;
  *array = VARARRAY{};
  return 0;
}

int VarArray_Create(VARARRAY* array, WORD elementSize, WORD count) {
  if (!array) return -1;
  *array = VARARRAY{};
  if (elementSize == 0 || count == 0) return -1;
  BYTE* data = static_cast<BYTE*>(TZ_ALLOC(static_cast<size_t>(elementSize) * count));
  if (!data) return -1;
  array->data = data;
  array->capacity = count;
  array->elementSize = elementSize;
  array->growthStep = count;
  return 0;
}

// The record changes only after the larger block is there. An array created with 10 slots goes to
// 20, then 30.
int VarArray_Grow(VARARRAY* array) {
  if (!array || !array->data || array->growthStep == 0) return -1;
  const unsigned newCount = unsigned{array->capacity} + array->growthStep;
  // The count is 16-bit: a grow past it would address slots that do not exist.
  if (newCount > 0xFFFF) return -1;
  const size_t oldBytes = size_t{array->capacity} * array->elementSize;
  BYTE* data = static_cast<BYTE*>(psmem_memrealloc(array->data, oldBytes, size_t{newCount} * array->elementSize));
  if (!data) return -1;
  array->data = data;
  array->capacity = static_cast<WORD>(newCount);
  return 0;
}

int VarArray_Free(VARARRAY* array) {
  if (!array) return -1;
  if (array->data) TZ_FREE(array->data);
  *array = VARARRAY{};
  return 0;
}

// Counts slots, not the elements stored so far; a null array counts as empty.
int VarArray_GetCount(const VARARRAY* array) { return array ? array->capacity : 0; }

int VarArray_GetElementSize(const VARARRAY* array) { return array ? array->elementSize : 0; }

int VarArray_Get(const VARARRAY* array, WORD index, void* out) {
  if (!array || !out || !array->data || index >= array->capacity) return -1;
  std::memcpy(out, array->data + size_t{index} * array->elementSize, array->elementSize);
  return 0;
}

int VarArray_Set(VARARRAY* array, WORD index, const void* in) {
  if (!array || !in || !array->data || index >= array->capacity) return -1;
  std::memcpy(array->data + size_t{index} * array->elementSize, in, array->elementSize);
  return 0;
}

// The value goes into every byte of the slot, so 1 in a 2-byte element reads back as 0x0101.
int VarArray_Clear(VARARRAY* array, WORD index, BYTE value) {
  if (!array || !array->data || index >= array->capacity) return -1;
  std::memset(array->data + size_t{index} * array->elementSize, value, array->elementSize);
  return 0;
}
