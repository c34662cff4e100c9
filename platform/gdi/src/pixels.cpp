// Calls that read a memory DC's pixels: GetPixel, and AlphaBlend and
// TransparentBlt mixing a bitmap onto a true-colour one. A printer DC's page
// is replayed band by band later, so there is nothing under them to read.
#include <cstdint>

#include "dcobjects.h"

using namespace pel::gdi;

namespace {

BYTE pixel_alpha(const Surface& s, LONG x, LONG y) {
  if (s.so.iBitmapFormat != BMF_32BPP) return 0xFF;
  return static_cast<const BYTE*>(s.so.pvScan0)[ptrdiff_t(y) * s.so.lDelta + 4 * x + 3];
}

struct Span {
  PelGdiDc* dst;
  Surface* to;
  Surface* from;
  RECTL d;  // device pixels of the destination
  RECTL s;  // device pixels of the source
};

// Both DCs are memory DCs with bitmaps; the destination is 24 or 32 bits and
// the source box lies inside its bitmap.
bool prepare(HDC hdcDest, int xd, int yd, int wd, int hd, HDC hdcSrc, int xs, int ys, int ws,
             int hs, Span* sp) {
  PelGdiDc* dst = dc_of(hdcDest);
  PelGdiDc* src = dc_of(hdcSrc);
  if (!dst || !src || wd < 0 || hd < 0 || ws < 0 || hs < 0 || dst->device || src->device ||
      !dst->bitmap || !src->bitmap) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  Surface* to = dst->bitmap.get();
  Surface* from = src->bitmap.get();
  if (to->so.iBitmapFormat != BMF_32BPP && to->so.iBitmapFormat != BMF_24BPP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  sp->s = RECTL{dev_x(src, xs), dev_y(src, ys), 0, 0};
  sp->s.right = clamp_long(int64_t{sp->s.left} + ws);
  sp->s.bottom = clamp_long(int64_t{sp->s.top} + hs);
  if (sp->s.left < 0 || sp->s.top < 0 || sp->s.right > from->so.sizlBitmap.cx ||
      sp->s.bottom > from->so.sizlBitmap.cy) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  sp->d = RECTL{dev_x(dst, xd), dev_y(dst, yd), 0, 0};
  sp->d.right = clamp_long(int64_t{sp->d.left} + wd);
  sp->d.bottom = clamp_long(int64_t{sp->d.top} + hd);
  sp->dst = dst;
  sp->to = to;
  sp->from = from;
  return true;
}

// Calls f(dx, dy, sx, sy) for each destination pixel inside the bitmap and
// clip, with its nearest source pixel.
template <class F>
void each_pixel(const Span& sp, F f) {
  const LONG wd = sp.d.right - sp.d.left, hd = sp.d.bottom - sp.d.top;
  const LONG ws = sp.s.right - sp.s.left, hs = sp.s.bottom - sp.s.top;
  if (wd <= 0 || hd <= 0 || ws <= 0 || hs <= 0) return;
  Region area(rect_intersect(sp.d, RECTL{0, 0, sp.to->so.sizlBitmap.cx, sp.to->so.sizlBitmap.cy}));
  if (sp.dst->clip) area = area.intersect(*sp.dst->clip);
  for (const RECTL& r : area.rects())
    for (LONG y = r.top; y < r.bottom; ++y) {
      const LONG sy = sp.s.top + LONG(int64_t{y - sp.d.top} * hs / hd);
      for (LONG x = r.left; x < r.right; ++x)
        f(x, y, sp.s.left + LONG(int64_t{x - sp.d.left} * ws / wd), sy);
    }
}

}  // namespace

// Source over destination: d = s * k + d * (1 - a * k), with k the constant
// alpha and a the source's own (premultiplied) alpha or 1. One rounding of
// the exact sum, so 0, 255 and a plain constant come out as Windows gives.
extern "C" BOOL AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest,
                           HDC hdcSrc, int xoriginSrc, int yoriginSrc, int wSrc, int hSrc,
                           BLENDFUNCTION ftn) {
  if (ftn.BlendOp != AC_SRC_OVER || ftn.BlendFlags != 0 ||
      (ftn.AlphaFormat != 0 && ftn.AlphaFormat != AC_SRC_ALPHA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Span sp;
  if (!prepare(hdcDest, xoriginDest, yoriginDest, wDest, hDest, hdcSrc, xoriginSrc, yoriginSrc,
               wSrc, hSrc, &sp))
    return FALSE;
  const bool per_pixel = ftn.AlphaFormat == AC_SRC_ALPHA;
  if (per_pixel && sp.from->so.iBitmapFormat != BMF_32BPP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const uint32_t k = ftn.SourceConstantAlpha;
  const bool dst_alpha = sp.to->so.iBitmapFormat == BMF_32BPP;
  each_pixel(sp, [&](LONG x, LONG y, LONG sx, LONG sy) {
    const ULONG s = color_at(*sp.from, sx, sy), d = get_raw(&sp.to->so, x, y);
    const uint32_t a = per_pixel ? pixel_alpha(*sp.from, sx, sy) : 255;
    const uint32_t keep = 65025 - a * k;
    auto mix = [&](uint32_t sc, uint32_t dc) {
      uint32_t v = (sc * k * 255 + dc * keep + 32512) / 65025;
      return v > 255 ? 255u : v;  // a premultiplied colour above its alpha
    };
    ULONG out = 0;
    for (int shift = 0; shift < 24; shift += 8)
      out |= ULONG(mix((s >> shift) & 0xFF, (d >> shift) & 0xFF)) << shift;
    put_raw(&sp.to->so, x, y, out);
    if (dst_alpha) {
      BYTE* p = static_cast<BYTE*>(sp.to->so.pvScan0) + ptrdiff_t(y) * sp.to->so.lDelta + 4 * x + 3;
      *p = BYTE(mix(a, *p));
    }
  });
  return TRUE;
}

// Copies every source pixel but those of the key colour.
extern "C" BOOL TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest,
                               HDC hdcSrc, int xoriginSrc, int yoriginSrc, int wSrc, int hSrc,
                               UINT crTransparent) {
  Span sp;
  if (!prepare(hdcDest, xoriginDest, yoriginDest, wDest, hDest, hdcSrc, xoriginSrc, yoriginSrc,
               wSrc, hSrc, &sp))
    return FALSE;
  const ULONG key = bgr(dc_color(dc_of(hdcSrc), crTransparent));
  each_pixel(sp, [&](LONG x, LONG y, LONG sx, LONG sy) {
    const ULONG s = color_at(*sp.from, sx, sy);
    if (s != key) put_raw(&sp.to->so, x, y, s);
  });
  return TRUE;
}

extern "C" COLORREF GetPixel(HDC hdc, int x, int y) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || dc->device || !dc->bitmap) return CLR_INVALID;
  const LONG dx = dev_x(dc, x), dy = dev_y(dc, y);
  const SIZEL size = dc->bitmap->so.sizlBitmap;
  if (dx < 0 || dy < 0 || dx >= size.cx || dy >= size.cy) return CLR_INVALID;
  if (dc->clip && !dc->clip->contains(RECTL{dx, dy, dx + 1, dy + 1})) return CLR_INVALID;
  return bgr(color_at(*dc->bitmap, dx, dy));  // the swap is its own inverse
}
