// Virtual printer, clip tracking and raster-operation codes: the parts still waiting for their own work.
#include "VPRINT.h"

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

VPRINTCTX* Vprint_Create(PDEV*, DWORD) { return nullptr; }
int Vprint_Destroy(VPRINTCTX*) { return 0; }
int Vprint_OpenPool(VPRINTCTX*, DWORD size) { return size == 0 ? 0 : -1; }
int Vprint_ReopenPool(VPRINTCTX*) { return -1; }
int Vprint_ClosePool(VPRINTCTX*) { return 0; }
void Vprint_SetPageFlags(VPRINTCTX*, LONG, LONG) {}
int Vprint_ClearPageAttributes(VPRINTCTX*) { return 0; }
int Vprint_StartPage(VPRINTCTX*) { return -1; }
LONG Vprint_SwapStateWord(VPRINTCTX*, LONG) { return 0; }
int Vprint_GetGeometry(VPRINTCTX*, BYTE*) { return -1; }
int Vprint_SetGeometry(VPRINTCTX*, const BYTE*) { return -1; }
int Vprint_GetImageSettings(VPRINTCTX*, BYTE* kind, LONG* parameter) { if (kind) *kind = 0; if (parameter) *parameter = 0; return 0; }
LONG Vprint_IsPoolOpen(VPRINTCTX*) { return 0; }
LONG Vprint_RegisterGlyph(VPRINTCTX*, DWORD, DWORD, LONG, DWORD, LONG) { return -1; }
int Vprint_SetSolidColor(VPRINTCTX*, LONG, LONG, const BYTE*) { return -1; }
int Vprint_SetBackgroundColor(VPRINTCTX*, LONG, LONG, LONG, const BYTE*) { return -1; }
int Vprint_SetRop(VPRINTCTX*, LONG, LONG) { return -1; }
int Vprint_FillRect(VPRINTCTX*, const RECTL*) { return -1; }
int RopConv_SetBandRop(JOBDATA*, LONG, LONG) { return -1; }
int Clip_Track(PDEV*, CLIPOBJ*, PATHOBJ*, const RECTL*, void*) { return 0; }
int Clip_TrackBounds(PDEV*, CLIPOBJ*, const RECTL*) { return 0; }
void Clip_Reset(PDEV*) {}
int Clip_CachePath(PDEV*, PATHOBJ*, void**, DWORD*, DWORD*) { return 0; }
void Clip_BuildBandPolygon(PDEV*, PATHOBJ*, const void*, DWORD) {}
void Rect_Normalize(RECTL* out, LONG x1, LONG y1, LONG x2, LONG y2) {
  if (!out) return;
  out->left = std::min(x1, x2);
  out->right = std::max(x1, x2);
  out->top = std::min(y1, y2);
  out->bottom = std::max(y1, y2);
}
void Rect_IntersectClip(CLIPOBJ*, RECTL* out, const RECTL* in) { if (out && in) *out = *in; }
int Rect_NeedsClip(const SIZEL*, CLIPOBJ*, const RECTL*) { return 0; }
ULONG Rop_FromMix(ULONG mix) {
  static const BYTE kRop[16] = {0xFF, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A,
                                0x5F, 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA};
  return ULONG(kRop[mix & 0x0F]) | ULONG(kRop[(mix >> 8) & 0x0F]) << 8;
}
ULONG Mix_FromRop(ULONG rop4) {
  auto one = [](BYTE rop) -> ULONG {
    static const BYTE kRop[16] = {0xFF, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A,
                                  0x5F, 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA};
    for (ULONG code = 0; code < 16; ++code)
      if (kRop[code] == rop) return code == 0 ? 16 : code;
    return 13;  // a raster operation with a source: copy the pen
  };
  return one(BYTE(rop4)) | one(BYTE(rop4 >> 8)) << 8;
}
LONG IntHypot(LONG a, LONG b) {
  int64_t x = a < 0 ? -int64_t(a) : a, y = b < 0 ? -int64_t(b) : b;
  if (x == 0) return LONG(y);
  if (y == 0) return LONG(x);
  int64_t r = std::max(x, y);
  const int64_t target = std::min(x, y) * std::min(x, y);
  for (int64_t added = 0; added < target; ++r) added += 2 * r + 1;
  return LONG(r);
}
