// Bit-block transfers: the driver draws fills and plain copies into the band
// itself and lets the engine halftone and stretch everything else, capturing
// what the engine hands back and composing it with the raster operation.
#pragma once
#include "platform/wintypes.h"
#include "platform/winddi.h"

struct PDEV;

// blitState values of the job output context.
constexpr LONG BLIT_IDLE = 0;
constexpr LONG BLIT_CAPTURING = 1;
constexpr LONG BLIT_CAPTURED = 2;
constexpr LONG BLIT_PLANES_INVERTED = 4;

// The colour adjustment every halftone stretch gets.
COLORADJUSTMENT Blt_ColorAdjustment();
// 1 for the raster operations that read no source (drawn by the driver).
BOOL Rop_IsNoSource(ULONG rop4);

BOOL Blt_Rop(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* targetRect, RECTL* sourceRect, POINTL* sourceOrigin, POINTL* maskOrigin, BRUSHOBJ* brush, POINTL* brushOrigin, ULONG rop4);
BOOL Blt_DrawSource(PDEV* pdev, CLIPOBJ* clip, SURFOBJ* source, SURFOBJ* mask, const SIZEL* extent, POINTL* sourceOrigin, POINTL* maskOrigin, RECTL* targetRect, XLATEOBJ* xlate, BRUSHOBJ* brush, POINTL* brushOrigin, LONG mode, ULONG rop);
BOOL Blt_PutCaptured(PDEV* pdev, RECTL* targetRect, CLIPOBJ* clip);
BOOL Blt_CopyCaptured(PDEV* pdev, BYTE** plane0, BYTE** colorPlane, BOOL twoPlanes);

// Translation tests (rop: the ternary raster operation).
BOOL Xlate_InvertsSingle(XLATEOBJ* xlate, ULONG rop);
BOOL Xlate_InvertsDensity(XLATEOBJ* xlate, ULONG rop);
BOOL Xlate_InvertsTwoPlane(XLATEOBJ* xlate, ULONG rop);
BOOL Xlate_FirstDarker(XLATEOBJ* xlate);

