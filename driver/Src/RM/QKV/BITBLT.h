// Bit-block transfers.
#pragma once
#include "platform/wintypes.h"

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.
#include "platform/winddi.h"
struct PDEV;

BOOL Blt_Rop(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* targetRect, RECTL* sourceRect, POINTL* sourceOrigin, POINTL* maskOrigin, BRUSHOBJ* brush, POINTL* brushOrigin, ULONG rop4);
BOOL Blt_DrawSource(PDEV* pdev, CLIPOBJ* clip, SURFOBJ* source, SURFOBJ* mask, const SIZEL* extent, POINTL* sourceOrigin, POINTL* maskOrigin, RECTL* targetRect, XLATEOBJ* xlate, BRUSHOBJ* brush, POINTL* brushOrigin, LONG mode, ULONG rop);
BOOL Blt_PutCaptured(PDEV* pdev, RECTL* targetRect, CLIPOBJ* clip);
BOOL Blt_CopyCaptured(PDEV* pdev, BYTE** plane0, BYTE** colorPlane, BOOL twoPlanes);
