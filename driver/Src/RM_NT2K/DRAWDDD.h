// The realised brush handed to the engine by DrvRealizeBrush and read by the
// brush layer: a 40-byte header, the pattern rows, then the colour table.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/wintypes.h"

struct REALIZEDBRUSH {
  LONG width;   // pattern size in pixels
  LONG height;
  DWORD format;  // the pattern's bitmap format, 5 when converted to 24 bits
  WORD flags;    // fjBitmap; bit 0 set when converted
  DWORD colorCount;
  DWORD colorTableOffset;  // from the record's start: 40 + pattern bytes
  DWORD hatch;
  DWORD reserved[3];  // keeps the pattern rows 8-aligned
  // Pattern rows padded to 32 bits, top row first, then the colour table.
};
static_assert(sizeof(REALIZEDBRUSH) == 40, "REALIZEDBRUSH header is 40 bytes");
static_assert(offsetof(REALIZEDBRUSH, hatch) == 24, "hatch closes the described fields");

inline BYTE* RealizedBrush_Bits(REALIZEDBRUSH* rb) { return reinterpret_cast<BYTE*>(rb + 1); }

#include "platform/winmodule.h"

struct PDEV;

// A library of the driver folder by its plain file name; a name with a
// folder part or ".." is refused like a missing file.
HMODULE DrawDdd_LoadDriverDll(const WCHAR* fileName);

// The banding surface of a record: its width (the printable width in
// pixels, unrounded), the width the band height is computed for (rounded
// down to 8) and the printable height. FALSE when the form gives no area.
BOOL DrawDdd_SurfaceGeometry(PDEV* pdev, LONG* width, LONG* bandWidth, LONG* height);

// Bytes of one realised pattern row (padded to 32 bits) for a pattern of
// the given format and width, 0 for a format that is not taken; *convert
// says whether the pixels become 24 bits.
uint64_t DrawDdd_PatternRowBytes(ULONG format, LONG width, bool* convert);
