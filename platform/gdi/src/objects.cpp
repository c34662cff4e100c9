// The object services a rendering module calls on what the engine hands it:
// clip enumeration, path records, colour translation, brushes, transforms
// and glyph strings.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine.h"
#include "platform/winerror.h"

namespace pel::gdi {

// These casts are unchecked: the pointer must be the base of an object the engine made as its own
// type.
Clip* clip_of(CLIPOBJ* pco) { return static_cast<Clip*>(pco); }
Path* path_of(PATHOBJ* ppo) { return static_cast<Path*>(ppo); }
Brush* brush_of(BRUSHOBJ* pbo) { return static_cast<Brush*>(pbo); }

std::string rect_text(const RECTL* r) {
  if (!r) return "null";
  // Each number is followed by a comma and the last comma is turned into the closing bracket,
  // giving "(0,0,10,20)".
  std::string text(1, '(');
  for (LONG v : {r->left, r->top, r->right, r->bottom}) text.append(std::to_string(v)).push_back(',');
  text.back() = ')';
  return text;
}

// The result never reaches outside the surface, whichever kind of clip comes in; no clip at all
// means the whole surface.
Region clip_region(CLIPOBJ* pco, const RECTL& surface) {
  if (!pco || pco->iDComplexity == DC_TRIVIAL) return Region(surface);
  if (pco->iDComplexity == DC_RECT) return Region(rect_intersect(pco->rclBounds, surface));
  return clip_of(pco)->region.intersect(surface);
}

// Derives the flags and the curve count from the records, so it must run after any change to them.
// A closed rectangle of four points counts three lines plus the closing one, 4; a Bézier record of
// 4 points (start plus three) or of 3 (continuing) counts 1.
void path_update(Path& p) {
  p.fl = 0;
  p.cCurves = 0;
  for (const PathRecord& r : p.records) {
    if (r.flags & PD_BEZIERS) {
      p.fl |= PO_BEZIERS;
      p.cCurves += ULONG(r.points.size() / 3);
    } else {
      p.cCurves += ULONG(r.points.size() > 1 ? r.points.size() - 1 : 0);
    }
    if (r.flags & PD_CLOSEFIGURE) p.cCurves++;
  }
  // Coordinates are 28.4 fixed point: the low four bits are the fraction, and one nonzero fraction
  // anywhere clears the flag.
  bool ints = true;
  for (const PathRecord& r : p.records)
    for (const POINTFIX& q : r.points)
      if ((q.x | q.y) & 15) ints = false;
  if (ints) p.fl |= PO_ALL_INTEGERS;
}

Path path_flatten(const Path& p) {
  Path out;
  for (size_t i = 0; i < p.records.size(); ++i) {
    const PathRecord& r = p.records[i];
    if (!(r.flags & PD_BEZIERS)) {
      out.records.push_back(r);
      continue;
    }
    // A Bézier record continues from the previous record's last point.
    PathRecord lr;
    // The begin, end and close flags carry over, so figures stay joined and closed as before.
    lr.flags = r.flags & ~PD_BEZIERS;
    POINTFIX start{};
    size_t k = 0;
    if (r.flags & PD_BEGINSUBPATH) {
      if (r.points.empty()) continue;
      start = r.points.front();
      lr.points.push_back(start);
      k = 1;
    } else if (i > 0 && !p.records[i - 1].points.empty()) {
      // Taken from the input path, whose last point is the curve's exact end.
      start = p.records[i - 1].points.back();
    }
    // Points left over after the last full group of three are ignored.
    for (; k + 2 < r.points.size(); k += 3) {
      POINTFIX a = start, b = r.points[k], c = r.points[k + 1], d = r.points[k + 2];
      // Each curve becomes 16 lines whatever its size, so a first record of 4 points comes out
      // with 17. The last step has t = 1 and lands exactly on d.
      const int n = 16;
      for (int j = 1; j <= n; ++j) {
        double t = double(j) / n, u = 1 - t;
        double x = u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x;
        // A row value of -2.5 is rounded to -2 below, and the same point 16 units lower, 13.5, to
        // 14: still 16 apart. Rounding halves away from zero would give -3 and 14.
        double y = u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y;
        // Rows round halves up: a band moves them by whole lines, and each
        // point must land on the same row in every band.
        lr.points.push_back(POINTFIX{FIX(std::lround(x)), FIX(std::floor(y + 0.5))});
      }
      start = d;
    }
    out.records.push_back(std::move(lr));
  }
  path_update(out);
  return out;
}

// The offsets are whole pixels, 16 units each, so the fractions of the points do not change.
Path path_offset(const Path& p, LONG dx, LONG dy) {
  Path out;
  out.records = p.records;
  for (PathRecord& r : out.records)
    for (POINTFIX& q : r.points) {
      q.x += dx * 16;
      q.y += dy * 16;
    }
  path_update(out);
  return out;
}

RECTL path_pixel_bounds(const Path& p) {
  bool any = false;
  RECTFX b{};
  for (const PathRecord& r : p.records)
    for (const POINTFIX& q : r.points) {
      if (!any) {
        b = RECTFX{q.x, q.y, q.x, q.y};
        any = true;
      }
      b.xLeft = std::min(b.xLeft, q.x);
      b.yTop = std::min(b.yTop, q.y);
      b.xRight = std::max(b.xRight, q.x);
      b.yBottom = std::max(b.yBottom, q.y);
    }
  if (!any) return RECTL{0, 0, 0, 0};
  // The left and top round down, the right and bottom round up: 17 to 33 becomes 1 to 3. The shift
  // also rounds negative values down, -1 becoming -1. Only the points count, not a pen's width,
  // and a line lying flat on row 32 gives 2 to 2, a rectangle without height.
  return RECTL{b.xLeft >> 4, b.yTop >> 4, (b.xRight + 15) >> 4, (b.yBottom + 15) >> 4};
}

void xlate_init(Xlate& x, const std::vector<ULONG>& table, ULONG src_bpp) {
  x.table = table;
  x.flXlate = table.empty() ? XO_TRIVIAL : XO_TABLE;
  x.cEntries = ULONG(x.table.size());
  // Points into x's own table, so a change to the table needs another call here.
  x.pulXlate = x.table.empty() ? nullptr : x.table.data();
  x.iSrcType = table.empty() ? PAL_BGR : PAL_INDEXED;
  x.iDstType = PAL_BGR;
  // 16-bit pixels without a table still need converting, so the trivial flag is taken off.
  if (table.empty() && src_bpp == 16) {
    x.flXlate = 0;
    x.iSrcType = PAL_BITFIELDS;
  }
}

// Each 5-bit part is scaled so that 31 gives exactly 255: 0x7C00 becomes 0xFF0000. The top bit of
// the pixel is ignored.
ULONG rgb555_to_bgr(ULONG raw) {
  ULONG r = (raw >> 10) & 31, g = (raw >> 5) & 31, b = raw & 31;
  return ((r * 255 / 31) << 16) | ((g * 255 / 31) << 8) | (b * 255 / 31);
}

// 16-bit pixels are 5-5-5; every other depth is taken through the table or
// as the colour itself.
ULONG xlate_color(XLATEOBJ* x, ULONG raw, ULONG src_bpp) {
  // The table comes before the depth rules, and an index past its end gives black instead of
  // reading beyond it.
  if (x && (x->flXlate & XO_TABLE) && x->pulXlate)
    return raw < x->cEntries ? x->pulXlate[raw] & 0xFFFFFF : 0;
  if (src_bpp == 16 || (x && x->iSrcType == PAL_BITFIELDS)) return rgb555_to_bgr(raw);
  if (src_bpp == 1) return raw ? 0xFFFFFF : 0;
  return raw & 0xFFFFFF;
}

static bool hatch_bit(ULONG hatch, LONG x, LONG y) {
  // Masking also wraps negative positions properly: -1 becomes 7, so the pattern runs on unbroken
  // across zero.
  x &= 7;
  y &= 7;
  switch (hatch) {
    case 0: return y == 4;                    // horizontal
    case 1: return x == 4;                    // vertical
    case 2: return ((x - y) & 7) == 0;        // down to the right
    case 3: return ((x + y) & 7) == 7;        // up to the right
    case 4: return x == 4 || y == 4;          // cross
    case 5: return ((x - y) & 7) == 0 || ((x + y) & 7) == 7;
    default: return false;
  }
}

ULONG brush_color(BRUSHOBJ* pbo, LONG x, LONG y, const POINTL* org) {
  if (!pbo) return 0;
  // 0xFFFFFFFF marks a brush that is not solid; any other value is the colour itself.
  if (pbo->iSolidColor != 0xFFFFFFFF) return pbo->iSolidColor & 0xFFFFFF;
  Brush* b = brush_of(pbo);
  LONG ox = org ? org->x : 0, oy = org ? org->y : 0;
  if (b->hatch < BR_HATCH_COUNT) return hatch_bit(b->hatch, x - ox, y - oy) ? b->fore : b->back;
  if (b->pattern) {
    SURFOBJ* ps = &b->pattern->so;
    LONG w = ps->sizlBitmap.cx, h = ps->sizlBitmap.cy;
    // The remainder of a negative number is negative in C++, so the width is added and the
    // remainder taken again: with a width of 8, -1 gives 7.
    LONG px = ((x - ox) % w + w) % w, py = ((y - oy) % h + h) % h;
    return xlate_color(&b->pattern_xlate, get_raw(ps, px, py), format_bpp(ps->iBitmapFormat));
  }
  return b->fore;
}

ULONG luminance(ULONG c) {
  ULONG r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  // The weights add up to 1000, so white stays 255; pure red gives 76.
  return (r * 300 + g * 590 + b * 110) / 1000;
}

}  // namespace pel::gdi

using namespace pel::gdi;

extern "C" ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection,
                                    ULONG cLimit) {
  trace("CLIPOBJ_cEnumStart " + std::to_string(iDirection) + " " + std::to_string(cLimit));
  if (!pco) return 0;
  Clip* c = clip_of(pco);
  // The rectangles are copied and sorted here, and CLIPOBJ_bEnum then hands them out from c->next.
  // A new start discards the earlier list and its position.
  c->order.clear();
  c->next = 0;
  if (pco->iDComplexity == DC_COMPLEX)
    c->order = c->region.rects();
  else
    c->order.push_back(pco->rclBounds);
  auto& v = c->order;
  // Rows are ordered by their top edge, and rectangles with the same top by their left edge. Other
  // directions keep the order the region gives.
  switch (iDirection) {
    case CD_LEFTDOWN:
      std::stable_sort(v.begin(), v.end(), [](const RECTL& a, const RECTL& b) {
        return a.top != b.top ? a.top < b.top : a.left > b.left;
      });
      break;
    case CD_RIGHTUP:
      std::stable_sort(v.begin(), v.end(), [](const RECTL& a, const RECTL& b) {
        return a.top != b.top ? a.top > b.top : a.left < b.left;
      });
      break;
    case CD_LEFTUP:
      std::stable_sort(v.begin(), v.end(), [](const RECTL& a, const RECTL& b) {
        return a.top != b.top ? a.top > b.top : a.left > b.left;
      });
      break;
    default: break;
  }
  // Five rectangles with a limit of 4 return this marker instead of a count, but the list stays
  // whole and can still be enumerated. A limit of 0 means none.
  if (cLimit && v.size() > cLimit) return 0xFFFFFFFF;
  return ULONG(v.size());
}

extern "C" BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  trace("CLIPOBJ_bEnum " + std::to_string(cj));
  if (!pco || !pul || cj < sizeof(ULONG)) return FALSE;
  Clip* c = clip_of(pco);
  auto* er = reinterpret_cast<ENUMRECTS*>(pul);
  // The header is taken off first; the size check above keeps this subtraction from wrapping. A
  // buffer of 36 bytes holds 4 of count and two rectangles of 16.
  size_t room = (cj - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
  ULONG n = 0;
  while (n < room && c->next < c->order.size()) er->arcl[n++] = c->order[c->next++];
  er->c = n;
  // TRUE means that more remain. The last batch comes with FALSE, so a caller must use the count
  // before it looks at the result.
  return c->next < c->order.size();
}

// The clip's outline: one closed rectangle figure per piece of the region.
extern "C" PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  trace("CLIPOBJ_ppoGetPath");
  if (!pco) return nullptr;
  // The caller owns the new path and frees it with EngDeletePath.
  auto* p = new Path;
  std::vector<RECTL> pieces;
  if (pco->iDComplexity == DC_COMPLEX)
    pieces = clip_of(pco)->region.rects();
  else
    pieces.push_back(pco->rclBounds);
  for (const RECTL& r : pieces) {
    PathRecord pr;
    pr.flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE;
    pr.points = {POINTFIX{r.left * 16, r.top * 16}, POINTFIX{r.right * 16, r.top * 16},
                 POINTFIX{r.right * 16, r.bottom * 16}, POINTFIX{r.left * 16, r.bottom * 16}};
    p->records.push_back(std::move(pr));
  }
  path_update(*p);
  return p;
}

extern "C" void EngDeletePath(PATHOBJ* ppo) {
  trace("EngDeletePath");
  delete path_of(ppo);
}

extern "C" void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx) {
  trace("PATHOBJ_vGetBounds");
  if (!ppo || !prectfx) return;
  *prectfx = RECTFX{0, 0, 0, 0};
  // The first point sets all four sides; starting from the zeros would pull the origin into the
  // bounds of a path that lies away from it. An empty path keeps the zeros.
  bool any = false;
  for (const PathRecord& r : path_of(ppo)->records)
    for (const POINTFIX& q : r.points) {
      if (!any) *prectfx = RECTFX{q.x, q.y, q.x, q.y};
      any = true;
      prectfx->xLeft = std::min(prectfx->xLeft, q.x);
      prectfx->yTop = std::min(prectfx->yTop, q.y);
      prectfx->xRight = std::max(prectfx->xRight, q.x);
      prectfx->yBottom = std::max(prectfx->yBottom, q.y);
    }
}

extern "C" void PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  trace("PATHOBJ_vEnumStart");
  if (ppo) path_of(ppo)->next = 0;
}

extern "C" BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  trace("PATHOBJ_bEnum");
  if (!ppo || !ppd) return FALSE;
  Path* p = path_of(ppo);
  if (p->next >= p->records.size()) {
    ppd->flags = 0;
    ppd->count = 0;
    ppd->pptfx = nullptr;
    return FALSE;
  }
  PathRecord& r = p->records[p->next++];
  ppd->flags = r.flags;
  ppd->count = ULONG(r.points.size());
  // Points into the path's own storage, so the records must not change while the caller reads
  // them. As with the clip, the last record comes with FALSE; its count tells it from the empty
  // answer above.
  ppd->pptfx = r.points.data();
  return p->next < p->records.size();
}

extern "C" ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  trace("XLATEOBJ_iXlate " + hex(iColor));
  if (pxlo && pxlo->iSrcType == PAL_BITFIELDS) return rgb555_to_bgr(iColor);
  if (!pxlo || !(pxlo->flXlate & XO_TABLE)) return iColor;
  return iColor < pxlo->cEntries ? pxlo->pulXlate[iColor] : 0;
}

extern "C" PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  trace("BRUSHOBJ_pvAllocRbrush " + std::to_string(cj));
  if (!pbo || !cj) return nullptr;
  Brush* b = brush_of(pbo);
  // The buffer is zeroed and belongs to the brush. A second call replaces it, so the pointer from
  // the first must no longer be used.
  b->realized.assign(cj, 0);
  return b->realized.data();
}

extern "C" PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  trace("BRUSHOBJ_pvGetRbrush");
  if (!pbo) return nullptr;
  // A brush already realized is not realized again, and a solid one never reaches the driver.
  if (pbo->pvRbrush || pbo->iSolidColor != 0xFFFFFFFF) return pbo->pvRbrush;
  Brush* b = brush_of(pbo);
  Device* d = b->target ? device_of_surface(b->target) : nullptr;
  auto realize = d ? d->driver->get<PFN_DrvRealizeBrush>(INDEX_DrvRealizeBrush) : nullptr;
  if (!realize) return nullptr;
  // This bitmap and the table in hx end with this call, so the driver must copy what it needs
  // while realizing.
  std::unique_ptr<Surface> hatch;
  SURFOBJ* pattern = nullptr;
  Xlate hx;
  XLATEOBJ* pxlo = &b->pattern_xlate;
  ULONG index = b->hatch;
  if (b->hatch < BR_HATCH_COUNT) {
    hatch = make_bitmap(8, 8, BMF_1BPP);
    for (LONG y = 0; y < 8; ++y)
      for (LONG x = 0; x < 8; ++x) put_raw(&hatch->so, x, y, ULONG(hatch_bit(b->hatch, x, y)));
    // Entry 0 is the background and entry 1 the foreground, matching the bits that hatch_bit has
    // just put into the bitmap.
    xlate_init(hx, {b->back, b->fore});
    pattern = &hatch->so;
    pxlo = &hx;
  } else if (b->pattern) {
    pattern = &b->pattern->so;
    // An index equal to the hatch count tells the driver that the pattern is a bitmap and not a
    // standard hatch.
    index = BR_HATCH_COUNT;
  } else {
    return nullptr;
  }
  DriverCall dc;
  if (!realize(pbo, b->target, pattern, nullptr, pxlo, index)) return nullptr;
  return pbo->pvRbrush;
}

extern "C" ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
  trace("XFORMOBJ_iGetXform");
  if (!pxo) return GX_IDENTITY;
  const XFORML& m = static_cast<Xform*>(pxo)->m;
  if (pxform) *pxform = m;
  // The tests run from the most general kind down, so the first that holds covers the rest: a
  // doubling that also moves is reported as GX_SCALE.
  if (m.eM12 != 0 || m.eM21 != 0) return GX_GENERAL;
  if (m.eM11 != 1 || m.eM22 != 1) return GX_SCALE;
  if (m.eDx != 0 || m.eDy != 0) return GX_OFFSET;
  return GX_IDENTITY;
}

extern "C" BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn,
                                     PVOID pvOut) {
  trace("XFORMOBJ_bApplyXform " + std::to_string(iMode) + " " + std::to_string(cPoints));
  if (!pxo || !pvIn || !pvOut || iMode > XF_INV_FXTOL) return FALSE;
  const XFORML& m = static_cast<Xform*>(pxo)->m;
  const auto* in = static_cast<const POINTL*>(pvIn);
  auto* out = static_cast<POINTL*>(pvOut);
  double det = double(m.eM11) * m.eM22 - double(m.eM12) * m.eM21;
  bool inverse = iMode == XF_INV_LTOL || iMode == XF_INV_FXTOL;
  // A matrix that flattens the plane has no inverse, and going on would divide by zero.
  if (inverse && det == 0) return FALSE;
  for (ULONG i = 0; i < cPoints; ++i) {
    double x = in[i].x, y = in[i].y, rx, ry;
    // Fixed-point input is brought to whole units before the matrix. With a scale of 2,
    // XF_INV_FXTOL takes 160 to 10 and then to 5; XF_LTOFX takes 5 to 10 and then to 160.
    if (iMode == XF_INV_FXTOL) {
      x /= 16;
      y /= 16;
    }
    if (!inverse) {
      rx = x * m.eM11 + y * m.eM21;
      ry = x * m.eM12 + y * m.eM22;
    } else {
      rx = (x * m.eM22 - y * m.eM21) / det;
      ry = (-x * m.eM12 + y * m.eM11) / det;
    }
    if (iMode == XF_LTOFX) {
      rx *= 16;
      ry *= 16;
    }
    // Both results are ready before the point is written, so the input and output may be the same
    // array.
    out[i] = POINTL{LONG(std::lround(rx)), LONG(std::lround(ry))};
  }
  return TRUE;
}

extern "C" void STROBJ_vEnumStart(STROBJ* pstro) {
  trace("STROBJ_vEnumStart");
  if (pstro) static_cast<Str*>(pstro)->next = 0;
}

// All glyphs come in one batch.
extern "C" BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos) {
  trace("STROBJ_bEnum");
  if (!pstro || !pc || !ppgpos) return FALSE;
  Str* s = static_cast<Str*>(pstro);
  if (s->next >= s->pos.size()) {
    *pc = 0;
    *ppgpos = nullptr;
    return FALSE;
  }
  *pc = ULONG(s->pos.size() - s->next);
  *ppgpos = s->pos.data() + s->next;
  // Moves past the whole batch, so the next call reports no glyphs until STROBJ_vEnumStart
  // rewinds. FALSE comes back even with glyphs delivered; the caller must go by the count.
  s->next = s->pos.size();
  return FALSE;
}
