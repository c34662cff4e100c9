// Bridge to the TIFF libraries: the parts still waiting for their own work.
#include "ChgTZMMR.h"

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

int ChgTzmmr_Run(TIFFPAGEINFO*, void*) { return 0; }
int ChgTiff_Run(TIFFPAGEINFO*) { return -1; }
int ChgTiff_AppendToMultiPage(TIFFPAGEINFO*) { return -1; }
int ChgTzmmr_AppendToContainer(TIFFPAGEINFO*, const char*) { return 0; }
BOOL ChgTzmmr_AppendFile(const char*, const char*) { return FALSE; }
