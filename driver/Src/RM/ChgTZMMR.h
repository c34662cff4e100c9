// Bridge to the TIFF libraries.
#pragma once
#include "platform/wintypes.h"

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.
#include "tiffpageinfo.h"

int ChgTzmmr_Run(TIFFPAGEINFO* page, void* outputState);
int ChgTiff_Run(TIFFPAGEINFO* page);
int ChgTiff_AppendToMultiPage(TIFFPAGEINFO* page);
int ChgTzmmr_AppendToContainer(TIFFPAGEINFO* page, const char* containerPath);
BOOL ChgTzmmr_AppendFile(const char* target, const char* source);
