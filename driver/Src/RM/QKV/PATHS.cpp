// Paths and lines on the banding surface: the driver strokes segments with
// its own line rasteriser and fills single-record winding paths as one
// polygon; in colour output what it does not draw well goes back to the
// engine.
#include "PATHS.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Cmd_Bnd.h"
#include "DrvEntries.h"
#include "Enable.h"
#include "JOBDATA.h"
#include "PATFILL.h"
#include "DrawTarget.h"
#include "VPRINT.h"
#include "cCom.h"
#include "platform/winerror.h"
#include "psmem.h"

namespace {

constexpr ULONG kWhite = 0xFFFFFF;
// Wider pens are drawn this wide: nothing on a band is wider.
constexpr LONG kMaxWidth = 0x10000;

// The page record's work field that tells the brush code a path is being
// stroked in colour output.
void SetStrokeInColor(JOBDATA* jd, uint32_t on) {
  if (jd) jd->pageInfo.work3488 = on;
}
LONG Px(FIX v) { return v >> 4; }
LONG Clamp64(int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

bool Empty(const RECTL& r) { return r.right <= r.left || r.bottom <= r.top; }
RECTL Intersect(const RECTL& a, const RECTL& b) {
  return RECTL{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}
bool Within(const RECTL& inner, const RECTL& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// A block of the tracked allocator, freed with its owner.
template <typename T>
struct Tracked {
  T* p = nullptr;
  LONG capacity = 0;
  explicit Tracked(int64_t n) {
    if (n <= 0 || n > INT32_MAX / LONG(sizeof(T))) return;
    p = static_cast<T*>(TZ_ALLOC(size_t(n) * sizeof(T)));
    if (p) capacity = LONG(n);
  }
  ~Tracked() {
    if (p) TZ_FREE(p);
  }
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
};

// One pass over a path's records, points in pixels.
template <typename F>
void ForEachRecord(PATHOBJ* path, F&& visit) {
  PATHOBJ_vEnumStart(path);
  PATHDATA pd{};
  BOOL more = TRUE;
  while (more) {
    pd = PATHDATA{};
    more = PATHOBJ_bEnum(path, &pd);
    if (pd.count > 0 && pd.pptfx) visit(pd);
  }
}

// Every segment of a path in order: each record's edges, the join from the
// last point before it unless a subpath begins there, and the closing edge
// of a closed figure. onRecord sees each record first.
template <class R, class S>
void ForEachSegment(PATHOBJ* path, R&& onRecord, S&& onSegment) {
  POINTL last{}, figure{};
  bool havePrev = false;
  ForEachRecord(path, [&](const PATHDATA& pd) {
    onRecord(pd);
    const POINTFIX* q = pd.pptfx;
    const POINTL first{Px(q[0].x), Px(q[0].y)};
    if ((pd.flags & PD_BEGINSUBPATH) || !havePrev)
      figure = first;
    else
      onSegment(last, first);  // a joining segment outside the clip skips only itself
    POINTL prev = first;
    for (ULONG i = 1; i < pd.count; ++i) {
      const POINTL p{Px(q[i].x), Px(q[i].y)};
      onSegment(prev, p);
      prev = p;
    }
    if (pd.flags & PD_CLOSEFIGURE) onSegment(prev, figure);
    last = prev;
    havePrev = true;
  });
}

struct PathFacts {
  LONG records = 0;
  int64_t points = 0;
  bool oblique = false;
  bool axisRectangle = false;  // one closed record of four points, first edge horizontal
};

PathFacts ScanPath(PATHOBJ* path) {
  PathFacts f;
  ForEachSegment(
      path,
      [&](const PATHDATA& pd) {
        ++f.records;
        f.points += pd.count;
        const POINTFIX* q = pd.pptfx;
        if (f.records == 1 && pd.count == 4 && (pd.flags & PD_CLOSEFIGURE) && !(pd.flags & PD_BEZIERS)) {
          f.axisRectangle = q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x;
        }
      },
      [&](POINTL a, POINTL b) {
        if (a.x != b.x && a.y != b.y) f.oblique = true;
      });
  if (f.records != 1) f.axisRectangle = false;
  return f;
}

LONG StyleElement(const LINESTYLE* style, LONG index, LONG width) {
  const FLOAT_LONG& e = style->elements[ULONG(index) % style->count];
  LONG v = 0;
  if (style->geometric) {
    if (std::isfinite(e.e) && e.e > 0) v = LONG(std::min<double>(e.e, kMaxWidth * 1024.0));
  } else {
    v = e.l;
  }
  return v > 0 ? v : width;
}

void AdvanceStyle(const LINESTYLE* style, LINESTYLESTATE* state) {
  state->remaining = 0;
  state->index = LONG((ULONG(state->index) + 1) % style->count);
}

// A row from a computed position, rounding halves up: a band moves its
// rows by whole lines, and a row must come out the same in every band.
inline LONG PathRoundRow(double y) { return LONG(std::floor(y + 0.5)); }

// A polygon cut to a rectangle (edges included), so that no row or column
// of it sticks out of the bounds the band fills it in.
LONG ClipPolygonToRect(const POINTL* in, LONG n, const RECTL& r, POINTL* out, POINTL* work, LONG capacity) {
  const POINTL* src = in;
  LONG count = n;
  POINTL* buffers[2] = {out, work};
  for (int edge = 0; edge < 4; ++edge) {
    POINTL* dst = buffers[edge % 2 == 0 ? 1 : 0];
    LONG m = 0;
    auto inside = [&](const POINTL& p) {
      switch (edge) {
        case 0: return p.x >= r.left;
        case 1: return p.x <= r.right;
        case 2: return p.y >= r.top;
        default: return p.y <= r.bottom;
      }
    };
    auto cross = [&](const POINTL& a, const POINTL& b) {
      const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
      POINTL c{};
      if (edge < 2) {
        const double x = edge == 0 ? r.left : r.right;
        c.x = LONG(x);
        c.y = PathRoundRow(ay + (x - ax) * (by - ay) / (bx - ax));
        c.y = std::clamp(c.y, std::min(a.y, b.y), std::max(a.y, b.y));
      } else {
        const double y = edge == 2 ? r.top : r.bottom;
        c.y = LONG(y);
        c.x = LONG(std::lround(ax + (y - ay) * (bx - ax) / (by - ay)));
        c.x = std::clamp(c.x, std::min(a.x, b.x), std::max(a.x, b.x));
      }
      return c;
    };
    for (LONG i = 0; i < count; ++i) {
      const POINTL& a = src[(i + count - 1) % count];
      const POINTL& b = src[i];
      const bool ina = inside(a), inb = inside(b);
      if (m + 2 > capacity) return 0;
      if (inb) {
        if (!ina) dst[m++] = cross(a, b);
        dst[m++] = b;
      } else if (ina) {
        dst[m++] = cross(a, b);
      }
    }
    src = dst;
    count = m;
    if (count < 3) return 0;
  }
  // Four passes end in `out`.
  return count;
}

// Fills a polygon within bounds (right and bottom exclusive); the band's
// polygon fill drops any row that sticks out of its bounds, so the polygon
// is cut to them first.
int FillPolygonWithin(JOBDATA* jd, const POINTL* points, LONG count, const RECTL& bounds) {
  if (!points || count < 3 || Empty(bounds)) return 1;
  const RECTL extent = CmdBnd_PolygonExtent(points, count);
  const LONG minX = extent.left, maxX = extent.right, minY = extent.top, maxY = extent.bottom;
  const RECTL box{minX, minY, Clamp64(int64_t(maxX) + 1), Clamp64(int64_t(maxY) + 1)};
  const RECTL area = Intersect(bounds, box);
  if (Empty(area)) return 1;
  if (minX >= bounds.left && maxX <= bounds.right && minY >= bounds.top && maxY <= bounds.bottom)
    return CmdBnd_FillPolygon(jd, points, count, &area, 0);
  // Each cut line adds a point where the outline crosses it.
  Tracked<POINTL> out(4 * int64_t(count) + 16), work(4 * int64_t(count) + 16);
  if (!out.p || !work.p) return 0;
  const LONG n = ClipPolygonToRect(points, count, bounds, out.p, work.p, std::min(out.capacity, work.capacity));
  if (n < 3) return 1;
  return CmdBnd_FillPolygon(jd, out.p, n, &area, 0);
}

// Span_FillClipped on each row from `first` to before `end`.
void FillRowsClipped(JOBDATA* jd, const RECTL& rect, LONG x, int64_t first, int64_t end, LONG length) {
  first = std::max<int64_t>(first, rect.top);
  end = std::min<int64_t>(end, rect.bottom);
  const int64_t start = std::max<int64_t>(x, rect.left);
  const int64_t stop = std::min<int64_t>(int64_t(x) + std::max<LONG>(length, 1), rect.right);
  if (end <= first || stop <= start) return;
  CmdBnd_FillRows(jd, LONG(start), LONG(first), LONG(stop - start), LONG(end - first));
}

// One dash of a styled oblique line from a to b: one span when it is
// level, else a pixel on each row (steep) or column it crosses. Pixels next
// to each other in a column or a row go in one call: each pixel is drawn
// once either way, and the band combines bit by bit.
void DrawDash(JOBDATA* jd, const RECTL& bounds, POINTL a, POINTL b) {
  if (a.y == b.y) {
    const LONG x = std::min(a.x, b.x);
    Span_FillClipped(jd, &bounds, x, a.y, std::abs(b.x - a.x));
    return;
  }
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  if (std::fabs(dy) > std::fabs(dx)) {
    const LONG y0 = std::max(std::min(a.y, b.y), bounds.top), y1 = std::min(std::max(a.y, b.y), bounds.bottom);
    LONG runX = 0, runY = y0;
    for (LONG y = y0; y < y1; ++y) {
      const LONG x = LONG(std::lround(a.x + (y - a.y) * dx / dy));
      if (y == y0) runX = x;
      if (x == runX) continue;
      FillRowsClipped(jd, bounds, runX, runY, y, 1);
      runX = x;
      runY = y;
    }
    if (y1 > y0) FillRowsClipped(jd, bounds, runX, runY, y1, 1);
    return;
  }
  const LONG x0 = std::max(std::min(a.x, b.x), bounds.left), x1 = std::min(std::max(a.x, b.x), bounds.right);
  LONG runX = x0, runY = 0;
  for (LONG x = x0; x < x1; ++x) {
    const LONG y = PathRoundRow(a.y + (x - a.x) * dy / dx);
    if (x == x0) runY = y;
    if (y == runY) continue;
    Span_FillClipped(jd, &bounds, runX, runY, x - runX);
    runX = x;
    runY = y;
  }
  if (x1 > x0) Span_FillClipped(jd, &bounds, runX, runY, x1 - runX);
}

// A 1-pixel styled pass along an oblique segment; without a band (jd null)
// only the style runs on.
void WalkOblique(JOBDATA* jd, const RECTL& s, const RECTL& bounds, LONG width, const LINESTYLE* style,
                 LINESTYLESTATE* state) {
  const double dx = double(s.right) - s.left, dy = double(s.bottom) - s.top;
  const double length = std::hypot(dx, dy);
  auto at = [&](double t) {
    return POINTL{LONG(std::lround(s.left + dx * t / length)), PathRoundRow(s.top + dy * t / length)};
  };
  double t = 0;
  while (t < length) {
    const LONG element = state->remaining > 0 ? state->remaining : StyleElement(style, state->index, width);
    const double left = length - t;
    const bool dash = (state->index % 2) == 0;
    if (double(element) >= left) {
      if (dash && jd) DrawDash(jd, bounds, at(t), at(length));
      const LONG over = LONG(double(element) - left);
      if (over > 0) state->remaining = over;
      else AdvanceStyle(style, state);
      return;
    }
    if (dash && jd) DrawDash(jd, bounds, at(t), at(t + element));
    t += element;
    AdvanceStyle(style, state);
  }
}

// Whether a stroke of width w along s may put a pixel inside bounds: its
// pixels lie within w of the segment's box (passes, ends and rounding).
bool StrokeMeets(const RECTL& s, const RECTL& bounds, LONG w) {
  const int64_t g = int64_t(w) + 2;
  return !Empty(bounds) && int64_t(std::min(s.left, s.right)) - g < bounds.right &&
         int64_t(std::max(s.left, s.right)) + g > bounds.left && int64_t(std::min(s.top, s.bottom)) - g < bounds.bottom &&
         int64_t(std::max(s.top, s.bottom)) + g > bounds.top;
}

struct PenSetup {
  LONG width = 1;
  bool styled = false;
  LINESTYLE style{};
  FLOAT_LONG* copy = nullptr;
  ~PenSetup() {
    if (copy) TZ_FREE(copy);
  }
};

// The stroke's width and its style array in pixels: cosmetic styles are in
// units of 1/25 inch at the job's vertical resolution.
bool Path_SetPen(PDEV* pdev, const LINEATTRS* line, PenSetup* pen) {
  pen->width = Path_LineWidth(pdev, line);
  if (!line || !line->pstyle || line->cstyle == 0) return true;
  if (line->cstyle > 0x10000) return false;
  pen->copy = static_cast<FLOAT_LONG*>(TZ_ALLOC(sizeof(FLOAT_LONG) * line->cstyle));
  if (!pen->copy) return false;
  std::memcpy(pen->copy, line->pstyle, sizeof(FLOAT_LONG) * line->cstyle);
  const bool geometric = (line->fl & LA_GEOMETRIC) != 0;
  if (!geometric && !(line->fl & LA_ALTERNATE)) {
    const LONG unit = pdev->settings.devmode.dm.dmYResolution / 25;
    for (ULONG i = 0; i < line->cstyle; ++i) pen->copy[i].l = Clamp64(int64_t(pen->copy[i].l) * unit);
  }
  pen->style = LINESTYLE{pen->copy, line->cstyle, geometric ? TRUE : FALSE};
  pen->styled = true;
  return true;
}

// What one walk over the path does with each segment.
struct Walk {
  PDEV* pdev;
  JOBDATA* jd;
  bool stroke;
  bool fill;
  const PenSetup* pen;
  RECTL strokeBounds;
  const POINTL* clipPolygon;
  LONG clipCount;
  LINESTYLESTATE state{0, 0};
  POINTL* list = nullptr;
  LONG count = 0;
  LONG capacity = 0;

  void segment(POINTL a, POINTL b) {
    if (a.x == b.x && a.y == b.y) return;
    // A stroke skips segments wholly left of or above the band (by more than
    // its width). A fill keeps them: dropping an edge closes the outline by
    // a chord that may cross the band; the fill is cut to the band instead.
    const LONG reach = pen->width;
    // A styled pen's dashes still run on along a skipped segment, as on a
    // page of one band: it is walked, drawing nowhere.
    const bool away = stroke && ((a.x < -reach && b.x < -reach) || (a.y < -reach && b.y < -reach));
    if (away && !pen->styled) return;
    RECTL s{a.x, a.y, b.x, b.y};
    if (clipPolygon) {
      const int cut = CmdBnd_ClipSegmentToPolygon(&s, clipPolygon, clipCount);
      if (cut != 1) return;
      // The cut hands back its piece sorted by x; it keeps the segment's way
      // so that the outline stays in order and the style runs on.
      const int64_t along = (int64_t(s.right) - s.left) * (int64_t(b.x) - a.x) +
                            (int64_t(s.bottom) - s.top) * (int64_t(b.y) - a.y);
      if (along < 0) s = RECTL{s.right, s.bottom, s.left, s.top};
    }
    if (stroke) {
      static const RECTL kNowhere{0, 0, 0, 0};
      if (pen->styled)
        Line_DrawStyled(pdev, &s, away ? &kNowhere : &strokeBounds, pen->width, &pen->style, &state);
      else
        Line_DrawSolid(pdev, &s, &strokeBounds, pen->width);
    }
    if (fill && list) {
      const LONG n = Point_Append(&s, list, count, capacity);
      count = n < 0 ? capacity : n;
    }
  }

  void run(PATHOBJ* path) {
    ForEachSegment(path, [](const PATHDATA&) {}, [&](POINTL a, POINTL b) { segment(a, b); });
  }
};

}  // namespace

LONG Path_LineWidth(PDEV* pdev, const LINEATTRS* line) {
  LONG w = 0;
  if (line) {
    if (line->fl & LA_GEOMETRIC) {
      const FLOATL e = line->elWidth.e;
      if (std::isfinite(e) && e > 0) w = e >= FLOATL(kMaxWidth) ? kMaxWidth : LONG(e);
    } else {
      w = std::clamp<LONG>(line->elWidth.l, 0, kMaxWidth);
    }
  }
  if (w <= 0) w = 1;
  if (w < 2 && pdev && cCom_IsDmFlag1293(pdev)) w = 2;
  return w;
}

void Path_ReducePen(PDEV* pdev, LONG width) {
  JOBDATA* jd = Draw_BandOf(pdev);
  if (!jd) return;
  TIFFPAGEINFO& page = jd->pageInfo;
  if (Draw_TwoPlanes(jd) && CmdBnd_IsColorPlaneColor(jd, page.judgedColor)) {
    if (page.colorPlaneHalftone == 0 || page.colorPlaneHalftone == 3) return;
  } else if (!page.halftoneGrays) {
    return;
  }
  const int mode = cCom_GetDmItem356(pdev);
  if (mode == 0 || width > cCom_GetDmItem355(pdev)) return;
  if (mode == 1) CmdBnd_SetGrayLevel(jd, 0);
  else if (mode == 2) CmdBnd_SetGrayLevel(jd, CmdBnd_State(&page, CMDBND_GRAY_LEVEL) / 2);
}

int Span_FillClipped(JOBDATA* jobData, const RECTL* rect, LONG x, LONG y, LONG length) {
  if (!jobData || !rect) return 0;
  if (y < rect->top || y >= rect->bottom) return 0;
  const int64_t start = std::max<int64_t>(x, rect->left);
  const int64_t end = std::min<int64_t>(int64_t(x) + std::max<LONG>(length, 1), rect->right);
  if (end <= start) return 0;
  return CmdBnd_FillRows(jobData, LONG(start), y, LONG(end - start), 1);
}


BOOL Line_DrawSolid(PDEV* pdev, const RECTL* segment, const RECTL* clipBounds, LONG width) {
  JOBDATA* jd = Draw_BandOf(pdev);
  if (!jd || !segment || !clipBounds) return FALSE;
  const RECTL& b = *clipBounds;
  const LONG w = std::clamp<LONG>(width, 1, kMaxWidth), half = w / 2;
  const bool colour = cCom_IsColorOutput(pdev) != 0;
  const RECTL& s = *segment;
  if (s.top == s.bottom) {
    // The rows the line covers must meet the bounds, not only its centre.
    const int64_t r0 = int64_t(s.top) - half, r1 = r0 + w;
    int64_t left = std::min(s.left, s.right), right = std::max(s.left, s.right);
    if (r1 <= b.top || r0 >= b.bottom || right <= b.left || left >= b.right) return TRUE;
    left = std::max<int64_t>(left, b.left);
    right = std::min<int64_t>(right, b.right);
    int64_t x = left, length = right - left;
    if (colour) {
      x -= half;
      length += w;
    }
    x = std::max<int64_t>(x, INT32_MIN);
    length = std::min<int64_t>(length, INT32_MAX);
    FillRowsClipped(jd, b, LONG(x), r0, r1, LONG(length));
    return TRUE;
  }
  if (s.left == s.right) {
    const int64_t c0 = int64_t(s.left) - half, c1 = c0 + w;
    int64_t top = std::min(s.top, s.bottom), bottom = std::max(s.top, s.bottom);
    if (c1 <= b.left || c0 >= b.right || bottom <= b.top || top >= b.bottom) return TRUE;
    top = std::max<int64_t>(top, b.top);
    bottom = std::min<int64_t>(bottom, b.bottom);
    if (colour) {
      top -= half;
      bottom += w - half;
    }
    FillRowsClipped(jd, b, LONG(c0), top, bottom, w);
    return TRUE;
  }
  // The parallelogram between the segment moved to either side.
  const int direction = CmdBnd_Direction(&s) % 10;
  LONG first = w - half, second = -half;
  if (direction == 3 || direction == 4) {
    first = -first;
    second = -second;
  }
  RECTL a = s, c = s;
  CmdBnd_OffsetSegment(&a, first);
  CmdBnd_OffsetSegment(&c, second);
  const POINTL quad[4] = {{a.left, a.top}, {a.right, a.bottom}, {c.right, c.bottom}, {c.left, c.top}};
  FillPolygonWithin(jd, quad, 4, b);
  return TRUE;
}

BOOL Line_DrawStyled(PDEV* pdev, const RECTL* segment, const RECTL* clipBounds, LONG width, const LINESTYLE* style,
                     LINESTYLESTATE* state) {
  JOBDATA* jd = Draw_BandOf(pdev);
  if (!jd || !segment || !clipBounds || !state) return FALSE;
  if (width <= 0) {
    *state = LINESTYLESTATE{0, 0};
    return TRUE;
  }
  if (!style || !style->elements || style->count == 0) return Line_DrawSolid(pdev, segment, clipBounds, width);
  const LONG w = std::min(width, kMaxWidth), half = w / 2;
  const RECTL& b = *clipBounds;
  const RECTL& s = *segment;
  if (state->index < 0 || ULONG(state->index) >= style->count) *state = LINESTYLESTATE{0, 0};
  // A segment whose stroke misses the bounds draws nothing, and only the
  // style runs on along it: a band of a long page meets few of a long
  // path's segments, and the others cost a step a dash, not its pixels.
  const bool misses = !StrokeMeets(s, b, w);
  const bool horizontal = s.top == s.bottom;
  if (horizontal || s.left == s.right) {
    POINTL p{s.left, s.top};
    const POINTL end{s.right, s.bottom};
    int64_t left = horizontal ? std::abs(int64_t(end.x) - p.x) : std::abs(int64_t(end.y) - p.y);
    while (left > 0) {
      const LONG element = state->remaining > 0 ? state->remaining : StyleElement(style, state->index, w);
      const LONG take = LONG(std::min<int64_t>(element, left));
      if (misses) {
        left -= take;
        if (element > take) state->remaining = element - take;
        else AdvanceStyle(style, state);
        continue;
      }
      POINTL q{};
      CmdBnd_StepAlongSegment(&p, &s, take, &q);
      if (state->index % 2 == 0) {
        if (horizontal) {
          const LONG x = std::min(p.x, q.x);
          FillRowsClipped(jd, b, x, p.y - half, p.y - half + w, take);
        } else {
          FillRowsClipped(jd, b, p.x - half, std::min(p.y, q.y), std::max(p.y, q.y), w);
        }
      }
      p = q;
      left -= take;
      if (element > take) state->remaining = element - take;
      else AdvanceStyle(style, state);
    }
    return TRUE;
  }
  const LINESTYLESTATE start = *state;
  LINESTYLESTATE after = start;
  // The style leaves the segment as its last pass does.
  for (LONG i = misses ? w - 1 : 0; i < w; ++i) {
    RECTL moved = s;
    CmdBnd_OffsetSegment(&moved, i - half);
    LINESTYLESTATE pass = start;
    WalkOblique(misses ? nullptr : jd, moved, b, w, style, &pass);
    after = pass;
  }
  *state = after;
  return TRUE;
}

LONG Point_Append(const RECTL* segment, POINTL* list, LONG count, LONG capacity) {
  if (!segment || !list || count < 0) return -1;
  const POINTL a{segment->left, segment->top}, b{segment->right, segment->bottom};
  auto same = [](const POINTL& p, const POINTL& q) { return p.x == q.x && p.y == q.y; };
  auto put = [&](const POINTL& p) {
    if (count >= capacity) return false;
    list[count++] = p;
    return true;
  };
  if (count == 0) return put(a) && put(b) ? count : -1;
  if (!same(a, list[count - 1]) && !put(a)) return -1;
  if (!same(b, list[0]) && !put(b)) return -1;
  return count;
}

BOOL Path_Draw(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* pen, LINEATTRS* line,
               BRUSHOBJ* fill, POINTL* brushOrigin, ULONG mix, FLONG options, LONG kind) {
  PDEV* pdev = Draw_PdevOf(target);
  if (!Enable_IsValidPdev(pdev) || !path) return FALSE;
  ULONG rop = Rop_FromMix(mix);
  if (pdev->ddiFlags & DDI_DOC_FAILED) return FALSE;
  if (pdev->ddiFlags & DDI_DRAW_NOTHING) return TRUE;
  JOBDATA* jd = Draw_BandOf(pdev);
  if (!jd || !Draw_VprintOf(pdev)) return FALSE;
  const bool stroke = kind == PATH_STROKE || kind == PATH_STROKE_AND_FILL;
  const bool filling = kind == PATH_FILL || kind == PATH_STROKE_AND_FILL;
  if ((!stroke && !filling) || (stroke && (!pen || !line)) || (filling && !fill)) return FALSE;

  // R2_NOP on both sides leaves the page as it is; the band has no such
  // mode and would draw with the last one. In colour output a stroke and
  // fill of it still goes to the engine below.
  const bool colourOutput = cCom_IsColorOutput(pdev) != 0;
  if ((rop & 0xFFFF) == 0xAAAA && !(colourOutput && kind == PATH_STROKE_AND_FILL)) return TRUE;

  // Bounds in pixels, right and bottom past the last pixel.
  RECTFX fx{};
  PATHOBJ_vGetBounds(path, &fx);
  const RECTL bounds{Px(fx.xLeft), Px(fx.yTop), Clamp64((int64_t(fx.xRight) + 16) >> 4),
                     Clamp64((int64_t(fx.yBottom) + 16) >> 4)};
  const PathFacts facts = ScanPath(path);
  const bool clipRect = clip && clip->iDComplexity == DC_RECT;
  const bool rectangleFill =
      filling && facts.axisRectangle && clipRect && !Within(bounds, clip->rclBounds);
  if (!Clip_Track(pdev, rectangleFill ? nullptr : clip, nullptr, &bounds, nullptr)) return FALSE;

  // In colour output a stroke's pen is black on a single plane.
  const bool colour = colourOutput;
  BRUSHOBJ penCopy{};
  BRUSHOBJ* drawPen = pen;
  if (colour && kind == PATH_STROKE) {
    SetStrokeInColor(jd, 1);
    if ((pen->iSolidColor != kWhite || cCom_GetDmItem463(pdev)) && !Draw_TwoPlanes(jd)) {
      penCopy = *pen;
      penCopy.iSolidColor = 0;
      drawPen = &penCopy;
    }
  }
  // The clip polygon and the band's clip points live for this call only.
  auto release = [&] {
    CmdBnd_FreeClipPoints(pdev);
    Clip_FreePolygon(pdev);
  };
  auto fail = [&] {
    SetStrokeInColor(jd, 0);
    release();
    return FALSE;
  };
  PenSetup penSetup;
  if (stroke) {
    if (!Path_SetPen(pdev, line, &penSetup)) return fail();
    if (!Brush_Apply(pdev, BRUSH_PEN, brushOrigin, drawPen, &rop)) return fail();
    if (kind == PATH_STROKE) Path_ReducePen(pdev, penSetup.width);
  }
  if (filling) {
    if (options != FP_ALTERNATEMODE && options != FP_WINDINGMODE) return fail();
    if (!Brush_Apply(pdev, BRUSH_FILL, brushOrigin, fill, &rop)) return fail();
  }

  if (colour) {
    if (kind == PATH_STROKE && Draw_TwoPlanes(jd) && !CmdBnd_IsColorPlaneColor(jd, jd->pageInfo.judgedColor) &&
        (pen->iSolidColor != kWhite || cCom_GetDmItem463(pdev)))
      CmdBnd_SetGrayLevel(jd, 0);
    bool engine = (filling && (options == FP_ALTERNATEMODE || facts.records > 1)) ||
                  (kind == PATH_STROKE_AND_FILL && (rop & 0xFFFF) == 0xAAAA) || (path->fl & PO_BEZIERS);
    if (!engine && stroke && (line->fl & LA_GEOMETRIC)) {
      const FLOATL e = line->elWidth.e;
      const bool wide = std::isfinite(e) && e >= 2;
      if (path->cCurves > 2 || facts.oblique)
        engine = true;
      else if (wide && ((path->cCurves == 2 && line->iJoin < JOIN_MITER) || line->iEndCap == ENDCAP_ROUND))
        engine = true;
      else if (xform && XFORMOBJ_iGetXform(xform, nullptr) != GX_IDENTITY)
        engine = true;
    }
    if (engine) {
      BOOL done = FALSE;
      if (kind == PATH_STROKE) {
        // The engine's pen object is more than a BRUSHOBJ: its colour is
        // swapped for the call rather than handing over a copy.
        const ULONG own = pen->iSolidColor;
        pen->iSolidColor = drawPen->iSolidColor;
        done = EngStrokePath(target, path, clip, xform, pen, brushOrigin, line, mix);
        pen->iSolidColor = own;
      } else if (kind == PATH_FILL) {
        done = EngFillPath(target, path, clip, fill, brushOrigin, mix, options);
      } else {
        done = EngStrokeAndFillPath(target, path, clip, xform, pen, line, fill, brushOrigin, mix, options);
      }
      SetStrokeInColor(jd, 0);
      release();
      return done;
    }
  }

  // Own drawing.
  SetStrokeInColor(jd, 0);
  const TIFFPAGEINFO& page = jd->pageInfo;
  const RECTL band{LONG(page.bandLeft), 0, page.bandRight, LONG(page.bandBottom) - page.bandTop + 1};
  RECTL limit = band;
  if (clip && (clip->iDComplexity == DC_RECT || clip->iDComplexity == DC_COMPLEX))
    limit = Intersect(limit, clip->rclBounds);
  RECTL fillBounds = bounds;
  fillBounds.top = std::max<LONG>(fillBounds.top, 0);
  fillBounds = Intersect(fillBounds, limit);
  const LONG reach = stroke ? penSetup.width : 0;
  const RECTL strokeBounds = Intersect(RECTL{Clamp64(int64_t(bounds.left) - reach), Clamp64(int64_t(bounds.top) - reach),
                                             Clamp64(int64_t(bounds.right) + reach),
                                             Clamp64(int64_t(bounds.bottom) + reach)},
                                       limit);
  CLIPTRACK* track = Clip_Get(pdev);
  const bool polygon = track && track->state == CLIP_POLYGON && track->polygon && track->polygonCount >= 3;
  Walk base{pdev, jd, false, false, &penSetup, strokeBounds, polygon ? track->polygon : nullptr,
            polygon ? track->polygonCount : 0};

  // A stroke and fill fills first and strokes over it, each with its own brush.
  if (filling && !Empty(fillBounds)) {
    const int64_t curves = std::max<int64_t>(path->cCurves, facts.points + facts.records);
    Tracked<POINTL> list(3 * curves);
    Walk w = base;
    w.fill = true;
    w.list = list.p;
    w.capacity = list.capacity;
    w.run(path);
    if (w.count >= 3) FillPolygonWithin(jd, w.list, w.count, fillBounds);
  }
  if (stroke && !Empty(strokeBounds)) {
    if (kind == PATH_STROKE_AND_FILL && !Brush_Apply(pdev, BRUSH_PEN, brushOrigin, drawPen, &rop)) {
      release();
      return FALSE;
    }
    Walk w = base;
    w.stroke = true;
    w.run(path);
  }
  release();
  return TRUE;
}

BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, ULONG mix) {
  if (!pso || !ppo || !plineattrs || ((plineattrs->fl & LA_GEOMETRIC) && !pxo)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((mix & 0xFF) == 0x0B && ((mix >> 8) & 0xFF) == 0x0B) return TRUE;  // R2_NOP on both sides
  return Path_Draw(pso, ppo, pco, pxo, pbo, plineattrs, nullptr, pptlBrushOrg, mix, 0, PATH_STROKE);
}

BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, ULONG mix,
                 FLONG flOptions) {
  if (!pso || !ppo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Path_Draw(pso, ppo, pco, nullptr, nullptr, nullptr, pbo, pptlBrushOrg, mix, flOptions, PATH_FILL);
}

BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, ULONG mixFill,
                          FLONG flOptions) {
  if (!pso || !ppo || !plineattrs || ((plineattrs->fl & LA_GEOMETRIC) && !pxo)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Path_Draw(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill, flOptions,
                   PATH_STROKE_AND_FILL);
}
