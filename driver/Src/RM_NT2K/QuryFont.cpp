// Device font queries: the parts still waiting for their own work.
#include "QuryFont.h"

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

BOOL DevFont_BuildTables(PDEV*) { return TRUE; }
BOOL DevFont_StyleWord(PDEV*, FONTOBJ*, ULONG, WORD* word) { if (word) *word = 0; return FALSE; }
BOOL DevFont_FitsResolution(PDEV*, FONTOBJ*) { return FALSE; }
