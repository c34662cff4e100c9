// The clip calls in logical coordinates: the clip itself stays in device pixels.
#include "dcobjects.h"

using namespace pel::gdi;

namespace {

int region_kind(const Region& r) {
  if (r.empty()) return NULLREGION;
  return r.rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

// The clip's bounds, or the whole surface when the DC has no clip.
extern "C" int GetClipBox(HDC hdc, RECT* lprect) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc || !lprect) return ERROR;
  Region r;
  if (dc->clip) {
    r = *dc->clip;
  } else if (SURFOBJ* so = dc_surface(dc)) {
    r = Region(RECTL{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy});
  }
  const RECTL b = r.bounds();
  const LONG ox = dc->window_org.x - dc->viewport_org.x, oy = dc->window_org.y - dc->viewport_org.y;
  *lprect = RECT{clamp_long(int64_t{b.left} + ox), clamp_long(int64_t{b.top} + oy),
                 clamp_long(int64_t{b.right} + ox), clamp_long(int64_t{b.bottom} + oy)};
  return region_kind(r);
}

// Without a clip the box itself becomes the clip.
extern "C" int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  PelGdiDc* dc = dc_of(hdc);
  if (!dc) return ERROR;
  const RECTL box = rect_normal(RECTL{dev_x(dc, left), dev_y(dc, top), dev_x(dc, right), dev_y(dc, bottom)});
  dc->clip = dc->clip ? dc->clip->intersect(box) : Region(box);
  return region_kind(*dc->clip);
}
