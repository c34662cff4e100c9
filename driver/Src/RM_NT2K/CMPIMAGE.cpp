// Image compression front end: the parts still waiting for their own work.
#include "CMPIMAGE.h"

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

int CmpImage_Compress(IMAGECOMPREQ*, BYTE*) { return 0; }
int CmpImage_CompressLossless(SPOOLFILE*, LONG, LONG, LONG, WORD*, DWORD*, BYTE*) { return 2; }
int CmpImage_CompressJpeg(SPOOLFILE*, LONG, LONG, LONG, WORD*, DWORD*, BYTE*) { return 3; }
int CmpImage_CompressBilevel(COMPIFLIB*, LONG, LONG, WORD*, DWORD*, BYTE*) { return 2; }
int CmpImage_PrepareColour(COLORCONV*, IMAGELINK*, const void*, PDEV*, SURFOBJ*, LONG, LONG, LONG, LONG, ULONG, LONG) { return -1; }
