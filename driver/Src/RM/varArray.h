// A growable array of fixed-size, zero-filled elements.
#pragma once
#include "platform/wintypes.h"

// Slots lie back to back: with an element size of 8, slot 3 starts at byte 24. An empty record is
// all zeros with a null data pointer.
struct VARARRAY {
  WORD capacity;
  WORD elementSize;
  // Slots one grow adds, fixed at creation.
  WORD growthStep;
  BYTE* data;
};

int VarArray_Init(VARARRAY* array);
int VarArray_Create(VARARRAY* array, WORD elementSize, WORD count);
int VarArray_Grow(VARARRAY* array);
int VarArray_Free(VARARRAY* array);
int VarArray_GetCount(const VARARRAY* array);
int VarArray_GetElementSize(const VARARRAY* array);
int VarArray_Get(const VARARRAY* array, WORD index, void* out);
int VarArray_Set(VARARRAY* array, WORD index, const void* in);
int VarArray_Clear(VARARRAY* array, WORD index, BYTE value);
