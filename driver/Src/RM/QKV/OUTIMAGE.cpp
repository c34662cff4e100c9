// Image output with clipping: the parts still waiting for their own work.
#include "OUTIMAGE.h"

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

BOOL Image_Out(PDEV*, SURFOBJ*, SURFOBJ*, const SIZEL*, POINTL*, POINTL*, RECTL*, XLATEOBJ*, LONG, CLIPOBJ*, void*, ULONG) { return FALSE; }
BOOL Image_OutTwoPlane(PDEV*, SURFOBJ*, SURFOBJ*, const SIZEL*, POINTL*, POINTL*, RECTL*, XLATEOBJ*, LONG, CLIPOBJ*, void*) { return FALSE; }
BOOL Image_PutPlanes(PDEV*, SURFOBJ*, SURFOBJ*, const SIZEL*, POINTL*, POINTL*, RECTL*, XLATEOBJ*, LONG, CLIPOBJ*) { return TRUE; }
BYTE* Image_ReadSource(SURFOBJ*, const SIZEL*, POINTL*, XLATEOBJ*, HGLOBAL* memory, LONG) { if (memory) *memory = nullptr; return nullptr; }
BOOL Image_IsBlackWhite(SURFOBJ*, const SIZEL*, POINTL*, XLATEOBJ*, BRUSHOBJ*, POINTL*, LONG, ULONG) { return FALSE; }
ULONG Xlate_Classify(XLATEOBJ*, ULONG) { return 0; }
ULONG Bpp_FromFormat(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}
void Bits_ShiftRow(const BYTE* source, BYTE* output, ULONG bitCount, ULONG shift) {
  if (!source || !output || shift < 1 || shift > 7) return;
  const ULONG bytes = (bitCount + 7) / 8;
  for (ULONG i = 0; i < bytes; ++i) {
    BYTE next = i + 1 < bytes ? BYTE(source[i + 1] >> (8 - shift)) : 0;
    output[i] = BYTE(source[i] << shift) | next;
  }
}
void Pixels_ToBgr(const BYTE*, BYTE*, XLATEOBJ*, ULONG, ULONG, ULONG) {}
