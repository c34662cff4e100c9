// Brushes and pattern fills: the parts still waiting for their own work.
#include "PATFILL.h"

// Stand-ins until each function is built: nothing asked gives the neutral
// answer, anything that would reach the output fails.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "JOBDATA.h"
#include "ColorCnv.h"
#include "DRAWDDD.h"
#include "Enable.h"
#include "platform/winmem.h"

BOOL Brush_Apply(PDEV*, LONG, POINTL*, BRUSHOBJ*, const ULONG*) { return FALSE; }
int Color_ConvertPixels(PDEV*, void*, COLORCONV*, const BYTE*, LONG, LONG, BYTE*) { return 0; }
BOOL Brush_SetSolidColor(PDEV*, LONG, const BYTE*) { return FALSE; }
BOOL Brush_SetHatchPen(PDEV*, const void*, LONG, const ULONG*) { return FALSE; }
BOOL Brush_SetHatchKind(PDEV*, const void*, LONG, LONG, POINTL*) { return FALSE; }
BOOL Brush_ApplyMonoPattern(PDEV*, const void*, DWORD, DWORD, LONG, REALIZEDBRUSH*, POINTL*) { return FALSE; }
BOOL Brush_LoadMonoPattern(PDEV*, REALIZEDBRUSH*) { return FALSE; }
BOOL Brush_ApplyColorPattern(PDEV*, REALIZEDBRUSH*) { return FALSE; }
BOOL Brush_PatternToBgr(REALIZEDBRUSH*, DWORD*, BYTE*) { return FALSE; }
BOOL Pattern_Compose(JOBDATA*, BYTE*, DWORD, DWORD) { return FALSE; }
BOOL Pattern_ComposeTwoPlane(JOBDATA*, DWORD, DWORD) { return FALSE; }
void Curve_Build(LONG* table, LONG entryCount, LONG strength) {
  if (!table || entryCount < 1) return;
  if (entryCount == 1) {
    table[0] = 0;
    return;
  }
  const double last = entryCount - 1, s = strength / 100.0;
  for (LONG i = 0; i < entryCount; ++i) {
    const double v = std::sqrt(i / last) * last * s + (1 - s) * i;
    table[i] = std::clamp(static_cast<LONG>(v), LONG(0), LONG(entryCount - 1));
  }
}
