// TrueType faces installed on the system.
#pragma once
#include "platform/wintypes.h"

// Not built yet: each answers as with nothing asked of it, and fails
// where it would have to produce output.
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

char16_t* TzSysTTF_GetFontList();
