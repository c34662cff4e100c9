// Text output.
#pragma once
#include "platform/wintypes.h"

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.
#include "platform/winddi.h"
struct PDEV;

BOOL Text_Opaque(PDEV* pdev, RECTL* opaqueRect, BRUSHOBJ* brush, POINTL* brushOrigin, ULONG mix);
BOOL Text_Draw(PDEV* pdev, BRUSHOBJ* brush, STROBJ* text, FONTOBJ* font, ULONG mix, CLIPOBJ* clip);
BOOL Text_Extra(PDEV* pdev, RECTL* rects, BRUSHOBJ* brush, POINTL* brushOrigin, ULONG mix);
BOOL Text_DrawRun(PDEV* pdev, BRUSHOBJ* brush, ULONG glyphCount, GLYPHPOS* positions, FONTOBJ* font, STROBJ* text, const WCHAR* characters, ULONG mix, CLIPOBJ* clip);
BOOL Text_PutGlyph(PDEV* pdev, FONTOBJ* font, GLYPHPOS* position, CLIPOBJ* clip);
BOOL Text_ConvertColor(PDEV* pdev, DWORD color, BYTE* output, LONG outputKind);
BOOL Font_HeightInPoints(PDEV* pdev, FONTOBJ* font, LONG* height);
