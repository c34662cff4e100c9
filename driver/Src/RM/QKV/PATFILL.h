// Brushes and pattern fills: turn a brush into the band's drawing state.
#pragma once
#include "platform/wintypes.h"
#include "platform/winddi.h"
#include "ColorCnv.h"
#include "DRAWDDD.h"
struct PDEV;
struct JOBDATA;
struct COLORCONV;
struct REALIZEDBRUSH;

// Uses of a brush.
constexpr LONG BRUSH_PEN = 1;
constexpr LONG BRUSH_FILL = 2;

// Pattern kinds of the band.
constexpr LONG PATTERN_SOLID = 0;
constexpr LONG PATTERN_MONO = 1;
constexpr LONG PATTERN_HATCH_FIRST = 2;
constexpr LONG PATTERN_COLOR = 12;

// A density cell: 24 x 24 bits, 3 bytes a row, a set bit a white dot.
constexpr int DENSITY_CELL_BYTES = 72;
constexpr int DENSITY_CELLS = 21;

// Gray value of a colour with red in the low byte: 0 black to 1000 white.
LONG Pattern_GrayValue(DWORD color);
// The cell index of a colour: gray / 50, with 1 taken as 0.
LONG Pattern_CellIndex(DWORD color);
// Cell 0 to 20 (1 gives cell 0).
void Pattern_DensityCell(LONG index, BYTE* out);
// Replaces the 8 x 8 pattern in the first 8 bytes of area (72 bytes or more)
// with the 24 x 24 cell: the foreground's cell where the mask bit is 0, the
// background's where it is 1.
void Pattern_ComposeCell(BYTE* area, DWORD foreground, DWORD background);
// Two-plane form: black and white, or the foreground with white inverted.
void Pattern_ComposeTwoPlaneCell(BYTE* area, DWORD foreground, DWORD background);
// One bit a pixel of 3-byte (blue, green, red) pixels, set where the gray
// value / 50 is 10 or less; rows of (width + 7) / 8 bytes.
void Pattern_BitsFromBgr(const BYTE* bgr, LONG width, LONG height, BYTE* bits);

BOOL Brush_Apply(PDEV* pdev, LONG use, POINTL* brushOrigin, BRUSHOBJ* brush, const ULONG* rop);
int Color_ConvertPixels(PDEV* pdev, void* judgeTable, COLORCONV* conv, const BYTE* pixels, LONG width, LONG height, BYTE* output);
BOOL Brush_SetSolidColor(PDEV* pdev, LONG use, const BYTE* color);
BOOL Brush_SetHatchPen(PDEV* pdev, const void* colorEntry, LONG use, const ULONG* rop);
BOOL Brush_SetHatchKind(PDEV* pdev, const void* colorEntry, LONG use, LONG hatchIndex, POINTL* brushOrigin);
BOOL Brush_ApplyMonoPattern(PDEV* pdev, const void* colorTable, DWORD foreground, DWORD background, LONG use, REALIZEDBRUSH* brush, POINTL* brushOrigin);
BOOL Brush_LoadMonoPattern(PDEV* pdev, REALIZEDBRUSH* brush);
BOOL Brush_ApplyColorPattern(PDEV* pdev, REALIZEDBRUSH* brush);
BOOL Brush_PatternToBgr(REALIZEDBRUSH* brush, DWORD* size, BYTE* output);
// outputCell: the brush pattern area, whose first 8 bytes are the pattern.
BOOL Pattern_Compose(JOBDATA* jobData, BYTE* outputCell, DWORD foreground, DWORD background);
BOOL Pattern_ComposeTwoPlane(JOBDATA* jobData, BYTE* outputCell, DWORD foreground, DWORD background);
void Curve_Build(LONG* table, LONG entryCount, LONG strength);
