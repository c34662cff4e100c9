// Text output: the engine's glyph bitmaps put into the band through the clip,
// in the text colour.
#pragma once
#include "platform/wintypes.h"
#include "platform/winddi.h"
struct PDEV;

// Pool kind of a downloaded glyph bitmap.
constexpr LONG TEXT_GLYPH_KIND = 33;
// Clip rectangles fetched at a time.
constexpr ULONG TEXT_CLIP_BATCH = 50;

BOOL Text_Opaque(PDEV* pdev, RECTL* opaqueRect, BRUSHOBJ* brush, POINTL* brushOrigin, ULONG mix);
BOOL Text_Draw(PDEV* pdev, BRUSHOBJ* brush, STROBJ* text, FONTOBJ* font, ULONG mix, CLIPOBJ* clip);
// Rectangles up to the first all-zero one.
BOOL Text_Extra(PDEV* pdev, RECTL* rects, BRUSHOBJ* brush, POINTL* brushOrigin, ULONG mix);
BOOL Text_DrawRun(PDEV* pdev, BRUSHOBJ* brush, ULONG glyphCount, GLYPHPOS* positions, FONTOBJ* font, STROBJ* text,
                  const WCHAR* characters, ULONG mix, CLIPOBJ* clip);
BOOL Text_PutGlyph(PDEV* pdev, FONTOBJ* font, GLYPHPOS* position, CLIPOBJ* clip);
// color with red in the high byte (the brush's form); kind 4: three bytes
// blue, green, red; kind 3: one gray byte.
BOOL Text_ConvertColor(PDEV* pdev, DWORD color, BYTE* output, LONG outputKind);
// Em height in points at the job's vertical resolution.
BOOL Font_HeightInPoints(PDEV* pdev, FONTOBJ* font, LONG* height);
// Pool size of a glyph bitmap of width x height pixels.
DWORD Text_GlyphPoolSize(LONG width, LONG height);
