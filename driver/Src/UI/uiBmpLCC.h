// The colour-adjustment picture (control 1282): bitmap 373 drawn through a
// copy of its colour table whose ranges are recoloured with the lightness,
// saturation and contrast of each kind of content.
#pragma once
#include "uiBitmap.h"

struct LCCSAMPLE {
  const void* resource;  // the locked bitmap 373
  size_t resourceSize;
  BYTE* copy;  // its header and colour table
  size_t copySize;
  DWORD colours;
  size_t bitsOffset;
};

struct LCCRANGE {
  WORD content, first, last;
};

struct LCCADJUST {
  INT lightness, saturation, contrast, colourMode, item271;
};

WORD uiBmpLCC_PrepareSample(HMODULE module, HWND page);
WORD uiBmpLCC_BuildColourPicture(HMODULE module, HWND control, HWND page, INT controlId, void* settings,
                                 PICTUREITEM** items, HPALETTE* palette);
WORD uiBmpLCC_AdjustRange(const LCCRANGE* range, void* settings, LCCADJUST* adjust, HWND page);
WORD uiBmpLCC_ReadAdjustments(WORD content, void* settings, LCCADJUST* adjust);
WORD uiBmpLCC_RecolourRange(const LCCADJUST* adjust, const LCCRANGE* range, BYTE* copiedTable,
                            const BYTE* resourceTable);
void uiBmpLCC_ReleaseSample(HWND page);
