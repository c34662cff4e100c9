// Device font queries.
#pragma once
#include "platform/wintypes.h"

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.
#include "platform/winddi.h"
struct PDEV;

BOOL DevFont_BuildTables(PDEV* pdev);
BOOL DevFont_StyleWord(PDEV* pdev, FONTOBJ* font, ULONG index, WORD* word);
BOOL DevFont_FitsResolution(PDEV* pdev, FONTOBJ* font);
