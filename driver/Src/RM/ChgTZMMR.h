// Bridge to the TIFF libraries.
#pragma once
#include "platform/wintypes.h"

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.
#include "tiffpageinfo.h"
struct PDEV;
struct JOBDATA;
struct SPOOLFILE;
struct VPRINTCTX;
struct COLORCONV;
struct REALIZEDBRUSH;
struct FORMGEOMETRY;
struct MONITORJOBINFO;
struct IMAGELINK;
struct IMAGENODE;
struct CGSTATE;

int ChgTzmmr_Run(TIFFPAGEINFO* page, void* outputState);
int ChgTiff_Run(TIFFPAGEINFO* page);
int ChgTiff_AppendToMultiPage(TIFFPAGEINFO* page);
int ChgTzmmr_AppendToContainer(TIFFPAGEINFO* page, const char* containerPath);
BOOL ChgTzmmr_AppendFile(const char* target, const char* source);
