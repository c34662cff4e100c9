// Device font selection and the device-font record parser.
#pragma once
#include "platform/wintypes.h"

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.
#include "platform/winddi.h"

int DevFont_Select(const void* substitutions, FONTOBJ* font, const WCHAR* faceName, HANDLE printer, const void* entries, ULONG count, ULONG* index);
int DevFont_ParseRecord(const BYTE* record, void* state, DWORD size);
WORD DevFont_CodeWidth(const void* state, WORD code);
int DevFont_ParseMetrics(const BYTE* fontData, DWORD size, void* metrics);
int DevFont_GetGlyphWidth(const void* metrics, WORD code);
