// Brushes and pattern fills.
#pragma once
#include "platform/wintypes.h"

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.
#include "platform/winddi.h"
#include "ColorCnv.h"
#include "DRAWDDD.h"
struct PDEV;
struct JOBDATA;
struct COLORCONV;
struct REALIZEDBRUSH;

BOOL Brush_Apply(PDEV* pdev, LONG use, POINTL* brushOrigin, BRUSHOBJ* brush, const ULONG* rop);
int Color_ConvertPixels(PDEV* pdev, void* judgeTable, COLORCONV* conv, const BYTE* pixels, LONG width, LONG height, BYTE* output);
BOOL Brush_SetSolidColor(PDEV* pdev, LONG use, const BYTE* color);
BOOL Brush_SetHatchPen(PDEV* pdev, const void* colorEntry, LONG use, const ULONG* rop);
BOOL Brush_SetHatchKind(PDEV* pdev, const void* colorEntry, LONG use, LONG hatchIndex, POINTL* brushOrigin);
BOOL Brush_ApplyMonoPattern(PDEV* pdev, const void* colorTable, DWORD foreground, DWORD background, LONG use, REALIZEDBRUSH* brush, POINTL* brushOrigin);
BOOL Brush_LoadMonoPattern(PDEV* pdev, REALIZEDBRUSH* brush);
BOOL Brush_ApplyColorPattern(PDEV* pdev, REALIZEDBRUSH* brush);
BOOL Brush_PatternToBgr(REALIZEDBRUSH* brush, DWORD* size, BYTE* output);
BOOL Pattern_Compose(JOBDATA* jobData, BYTE* outputCell, DWORD foreground, DWORD background);
BOOL Pattern_ComposeTwoPlane(JOBDATA* jobData, DWORD foreground, DWORD background);
void Curve_Build(LONG* table, LONG entryCount, LONG strength);
