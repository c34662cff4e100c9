// Line-predictive lossless raster codec: the parts still waiting for their own work.
#include "Lcomp.h"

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

LCOMPCODEC* Lcomp_Create(LONG, LONG, LONG) { return nullptr; }
LONG Lcomp_EncodeLine(LCOMPCODEC*, const BYTE*, BYTE*, LONG) { return -1; }
LONG Lcomp_Finish(LCOMPCODEC*, BYTE*, LONG) { return -1; }
