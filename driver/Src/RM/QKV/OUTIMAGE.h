// Image output with clipping.
#pragma once
#include "platform/wintypes.h"

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.
#include "platform/winddi.h"
#include "platform/winmem.h"
struct PDEV;

BOOL Image_Out(PDEV* pdev, SURFOBJ* source, SURFOBJ* mask, const SIZEL* extent, POINTL* sourceOrigin, POINTL* maskOrigin, RECTL* targetRect, XLATEOBJ* xlate, LONG scale, CLIPOBJ* clip, void* image, ULONG rop);
BOOL Image_OutTwoPlane(PDEV* pdev, SURFOBJ* source, SURFOBJ* mask, const SIZEL* extent, POINTL* sourceOrigin, POINTL* maskOrigin, RECTL* targetRect, XLATEOBJ* xlate, LONG scale, CLIPOBJ* clip, void* image);
BOOL Image_PutPlanes(PDEV* pdev, SURFOBJ* source, SURFOBJ* mask, const SIZEL* extent, POINTL* sourceOrigin, POINTL* maskOrigin, RECTL* targetRect, XLATEOBJ* xlate, LONG scale, CLIPOBJ* clip);
BYTE* Image_ReadSource(SURFOBJ* source, const SIZEL* extent, POINTL* origin, XLATEOBJ* xlate, HGLOBAL* memory, LONG imageBits);
BOOL Image_IsBlackWhite(SURFOBJ* source, const SIZEL* extent, POINTL* origin, XLATEOBJ* xlate, BRUSHOBJ* brush, POINTL* brushOrigin, LONG mode, ULONG rop);
ULONG Xlate_Classify(XLATEOBJ* xlate, ULONG bitsPerPixel);
ULONG Bpp_FromFormat(ULONG format);
void Bits_ShiftRow(const BYTE* source, BYTE* output, ULONG bitCount, ULONG shift);
void Pixels_ToBgr(const BYTE* pixels, BYTE* output, XLATEOBJ* xlate, ULONG flags, ULONG bitsPerPixel, ULONG count);
