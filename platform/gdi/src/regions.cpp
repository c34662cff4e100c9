// Region objects: round rectangles, combination, moves, hit tests, and
// filling or framing a region on a DC (in logical coordinates).
#include <cmath>
#include <cstring>

#include "dcobjects.h"
#include "platform/winerror.h"

using namespace pel::gdi;

namespace {

PelGdiObject* region_of(HRGN h) {
  PelGdiObject* o = obj_of(h);
  return o && o->kind == PelGdiObject::Region ? o : nullptr;
}

int region_kind(const Region& r) {
  if (r.empty()) return NULLREGION;
  return r.rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// A size from the caller is kept to what a screen can hold.
constexpr LONG kMaxSide = 1 << 20;

}  // namespace

// Each row holds the pixels whose centres lie inside the corner ellipses
// (w x h, centred w/2 and h/2 in from the edges) and the straight sides;
// right and bottom edges are excluded as for a rectangle.
extern "C" HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
  const RECTL box = rect_normal(RECTL{x1, y1, x2, y2});
  if (int64_t{box.right} - box.left > kMaxSide || int64_t{box.bottom} - box.top > kMaxSide) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const double bw = double(box.right) - box.left, bh = double(box.bottom) - box.top;
  const double rx = std::min(std::abs(double(w)) / 2, bw / 2), ry = std::min(std::abs(double(h)) / 2, bh / 2);
  std::vector<RECTL> rows;
  for (LONG y = box.top; y < box.bottom; ++y) {
    const double cy = y + 0.5;
    // Distance into the nearer corner's band, from its ellipse's centre.
    double dy = 0;
    if (cy < box.top + ry) dy = box.top + ry - cy;
    else if (cy > box.bottom - ry) dy = cy - (box.bottom - ry);
    LONG l = box.left, r = box.right;
    if (dy > 0 && rx > 0) {
      const double t = dy / ry;
      const double dx = t >= 1 ? 0 : rx * std::sqrt(1 - t * t);
      l = LONG(std::ceil(box.left + rx - dx - 0.5));
      r = LONG(std::floor(box.right - rx + dx - 0.5)) + 1;
    }
    if (l < r) rows.push_back(RECTL{l, y, r, y + 1});
  }
  auto* o = new PelGdiObject(PelGdiObject::Region);
  o->region = Region::from_rects(std::move(rows));
  return obj_new(o);
}

extern "C" int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
  PelGdiObject *d = region_of(dst), *a = region_of(src1), *b = region_of(src2);
  if (!d || !a || (mode != RGN_COPY && !b)) return ERROR;
  switch (mode) {
    case RGN_COPY: d->region = a->region; break;
    case RGN_AND: d->region = Region::combine(a->region, b->region, Region::kAnd); break;
    case RGN_OR: d->region = Region::combine(a->region, b->region, Region::kOr); break;
    case RGN_XOR: d->region = Region::combine(a->region, b->region, Region::kXor); break;
    case RGN_DIFF: d->region = Region::combine(a->region, b->region, Region::kDiff); break;
    default: return ERROR;
  }
  return region_kind(d->region);
}

extern "C" int OffsetRgn(HRGN h, int x, int y) {
  PelGdiObject* o = region_of(h);
  if (!o) return ERROR;
  const RECTL b = o->region.bounds();
  // A move that would carry an edge out of the coordinate space is refused.
  if (!o->region.empty() && (int64_t{b.left} + x < INT32_MIN || int64_t{b.right} + x > INT32_MAX ||
                             int64_t{b.top} + y < INT32_MIN || int64_t{b.bottom} + y > INT32_MAX))
    return ERROR;
  o->region = o->region.offset(x, y);
  return region_kind(o->region);
}

extern "C" int GetRgnBox(HRGN h, RECT* lprc) {
  PelGdiObject* o = region_of(h);
  if (!o || !lprc) return ERROR;
  const RECTL b = o->region.bounds();
  *lprc = RECT{b.left, b.top, b.right, b.bottom};
  return region_kind(o->region);
}

extern "C" BOOL PtInRegion(HRGN h, int x, int y) {
  PelGdiObject* o = region_of(h);
  return o && o->region.contains(RECTL{x, y, x + 1, y + 1}) ? TRUE : FALSE;
}

extern "C" BOOL FillRgn(HDC hdc, HRGN h, HBRUSH brush) {
  PelGdiObject* o = region_of(h);
  if (!dc_of(hdc) || !o) return FALSE;
  for (const RECTL& r : o->region.rects()) {
    const RECT box{r.left, r.top, r.right, r.bottom};
    if (!FillRect(hdc, &box, brush)) return FALSE;
  }
  return TRUE;
}

// The pixels of the region less than w across or h down from its outside.
extern "C" BOOL FrameRgn(HDC hdc, HRGN h, HBRUSH brush, int w, int hgt) {
  PelGdiObject* o = region_of(h);
  if (!dc_of(hdc) || !o || w <= 0 || hgt <= 0 || w > kMaxSide || hgt > kMaxSide) return FALSE;
  Region inner = o->region;
  for (int d = 1; d <= w && !inner.empty(); ++d)
    inner = Region::combine(Region::combine(inner, o->region.offset(d, 0), Region::kAnd), o->region.offset(-d, 0),
                            Region::kAnd);
  for (int d = 1; d <= hgt && !inner.empty(); ++d)
    inner = Region::combine(Region::combine(inner, o->region.offset(0, d), Region::kAnd), o->region.offset(0, -d),
                            Region::kAnd);
  const Region frame = Region::combine(o->region, inner, Region::kDiff);
  for (const RECTL& r : frame.rects()) {
    const RECT box{r.left, r.top, r.right, r.bottom};
    if (!FillRect(hdc, &box, brush)) return FALSE;
  }
  return TRUE;
}

extern "C" DWORD GetRegionData(HRGN h, DWORD nCount, RGNDATA* data) {
  PelGdiObject* o = region_of(h);
  if (!o) return 0;
  const std::vector<RECTL>& rects = o->region.rects();
  const uint64_t need = sizeof(RGNDATAHEADER) + uint64_t{rects.size()} * sizeof(RECT);
  if (need > UINT32_MAX) return 0;
  if (!data) return DWORD(need);
  if (nCount < need) return 0;
  const RECTL b = o->region.bounds();
  data->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, DWORD(rects.size()),
                            DWORD(rects.size() * sizeof(RECT)), RECT{b.left, b.top, b.right, b.bottom}};
  auto* out = reinterpret_cast<RECT*>(reinterpret_cast<BYTE*>(data) + sizeof(RGNDATAHEADER));
  for (size_t i = 0; i < rects.size(); ++i) {
    const RECT r{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
    std::memcpy(out + i, &r, sizeof r);
  }
  return nCount;
}
