// Device font selection and the device-font record parser: the parts still waiting for their own work.
#include "SlctDFnt.h"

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

#define WEAK __attribute__((weak))
int DevFont_Select(const void*, FONTOBJ*, const WCHAR*, HANDLE, const void*, ULONG, ULONG*) { return 1; }
int DevFont_ParseRecord(const BYTE*, void*, DWORD) { return -1; }
WORD DevFont_CodeWidth(const void*, WORD) { return 0xFFFF; }
WEAK int DevFont_ParseMetrics(const BYTE*, DWORD, void*) { return -1; }
WEAK int DevFont_GetGlyphWidth(const void*, WORD) { return -1; }
