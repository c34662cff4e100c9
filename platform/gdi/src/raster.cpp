// The engine's own pixel work: raster operations, path rasterisation on
// cairo's image back end, scaling through pixman and our ordered dither.
#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine.h"
#include "lazylib.h"

namespace pel::gdi {

bool rop3_reads_dest(ULONG rop3) { return (((rop3 >> 1) ^ rop3) & 0x55) != 0; }
bool rop3_reads_source(ULONG rop3) { return (((rop3 >> 2) ^ rop3) & 0x33) != 0; }
bool rop3_reads_pattern(ULONG rop3) { return (((rop3 >> 4) ^ rop3) & 0x0F) != 0; }

ULONG rop3_apply(ULONG rop3, ULONG p, ULONG s, ULONG d) {
  // The operations windows and pictures use most, without the eight-term sum.
  switch (rop3 & 0xFF) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    case 0xCC: return s & 0xFFFFFF;
    case 0xF0: return p & 0xFFFFFF;
    case 0xAA: return d & 0xFFFFFF;
    case 0x88: return s & d & 0xFFFFFF;
    case 0xEE: return (s | d) & 0xFFFFFF;
    case 0x66: return (s ^ d) & 0xFFFFFF;
    case 0x33: return ~s & 0xFFFFFF;
    case 0x55: return ~d & 0xFFFFFF;
    case 0x5A: return (p ^ d) & 0xFFFFFF;
    case 0xC0: return p & s & 0xFFFFFF;
    case 0xB8: return (((p ^ d) & s) ^ p) & 0xFFFFFF;
    case 0xE2: return (((p ^ d) & s) ^ d) & 0xFFFFFF;
    default: break;
  }
  ULONG out = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((rop3 >> i) & 1)) continue;
    out |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return out & 0xFFFFFF;
}

ULONG mix_to_rop4(ULONG mix) {
  static const BYTE r2[17] = {0,    0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                              0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
  ULONG fore = mix & 0xFF, back = (mix >> 8) & 0xFF;
  if (fore < 1 || fore > 16) fore = 13;
  if (back < 1 || back > 16) back = fore;
  return r2[fore] | (ULONG(r2[back]) << 8);
}

namespace {

BYTE reverse_bits(BYTE b) {
  b = BYTE((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = BYTE((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return BYTE((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

void add_path(cairo_t* cr, const Path& p) {
  bool open = false;
  for (const PathRecord& r : p.records) {
    size_t k = 0;
    if ((r.flags & PD_BEGINSUBPATH) || !open) {
      if (r.points.empty()) continue;
      cairo_move_to(cr, r.points[0].x / 16.0, r.points[0].y / 16.0);
      open = true;
      k = 1;
    }
    if (r.flags & PD_BEZIERS) {
      for (; k + 2 < r.points.size(); k += 3)
        cairo_curve_to(cr, r.points[k].x / 16.0, r.points[k].y / 16.0, r.points[k + 1].x / 16.0,
                       r.points[k + 1].y / 16.0, r.points[k + 2].x / 16.0,
                       r.points[k + 2].y / 16.0);
    } else {
      for (; k < r.points.size(); ++k)
        cairo_line_to(cr, r.points[k].x / 16.0, r.points[k].y / 16.0);
    }
    if (r.flags & PD_CLOSEFIGURE) {
      cairo_close_path(cr);
      open = false;
    } else if (r.flags & PD_ENDSUBPATH) {
      open = false;
    }
  }
}

// Runs `draw` on a 1-bit surface covering `limit` and answers its pixels.
template <class F>
Region raster(const RECTL& limit, F draw) {
  LONG w = limit.right - limit.left, h = limit.bottom - limit.top;
  if (w <= 0 || h <= 0) return Region();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A1, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return Region();
  }
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, -limit.left, -limit.top);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  // cairo keeps A1 pixels in native 32-bit words, first pixel in the low
  // bit; we want leftmost-high bytes (bits past the width are never read).
  LONG out_stride = (w + 7) / 8;
  std::vector<BYTE> mask(size_t(out_stride) * h, 0);
  for (LONG y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    BYTE* out = mask.data() + size_t(y) * out_stride;
    for (LONG k = 0; k < (w + 31) / 32; ++k) {
      const uint32_t word = row[k];
      if (!word) continue;
      for (LONG b = 0; b < 4 && k * 4 + b < out_stride; ++b)
        out[k * 4 + b] = reverse_bits(BYTE(word >> (8 * b)));
    }
  }
  cairo_surface_destroy(s);
  return Region::from_mask(mask, w, h, out_stride, limit.left, limit.top);
}

}  // namespace

Region raster_fill(const Path& p, FLONG fill_mode, const RECTL& limit) {
  return raster(limit, [&](cairo_t* cr) {
    add_path(cr, p);
    cairo_set_fill_rule(cr, fill_mode == FP_WINDINGMODE ? CAIRO_FILL_RULE_WINDING
                                                        : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  });
}

Region raster_stroke(const Path& p, const StrokeStyle& st, const RECTL& limit) {
  return raster(limit, [&](cairo_t* cr) {
    // A line through pixel coordinates covers those pixels' centres.
    cairo_translate(cr, 0.5, 0.5);
    add_path(cr, p);
    cairo_set_line_width(cr, std::max(1.0, st.width));
    cairo_set_line_join(cr, st.join == JOIN_BEVEL   ? CAIRO_LINE_JOIN_BEVEL
                            : st.join == JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                    : CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, st.cap == ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                           : st.cap == ENDCAP_BUTT ? CAIRO_LINE_CAP_BUTT
                                                   : CAIRO_LINE_CAP_ROUND);
    cairo_set_miter_limit(cr, st.miter > 1 ? st.miter : 10);
    if (!st.dashes.empty()) cairo_set_dash(cr, st.dashes.data(), int(st.dashes.size()), 0);
    // With round joins and ends a stroke is the union of its segments, each
    // stroked alone. Drawn that way, one segment at a time: cairo's one-bit
    // rasteriser fills the sliver between two sides of a sharp join some
    // rows before the sides meet, where their outlines cross.
    if (st.dashes.empty() && st.join == JOIN_ROUND && st.cap == ENDCAP_ROUND) {
      cairo_path_t* flat = cairo_copy_path_flat(cr);
      cairo_new_path(cr);
      if (flat && flat->status == CAIRO_STATUS_SUCCESS) {
        double fx = 0, fy = 0, cx = 0, cy = 0;  // figure start, current point
        // A segment whose stroke lies wholly off the surface sets no pixel
        // and is not stroked: on a band of a long page most of a path's
        // segments are so (the flat path is in page pixels less the half).
        const double reach = std::max(1.0, st.width) / 2 + 2;
        auto off = [&](double x0, double y0, double x1, double y1) {
          return std::max(x0, x1) + 0.5 + reach < limit.left || std::min(x0, x1) + 0.5 - reach > limit.right ||
                 std::max(y0, y1) + 0.5 + reach < limit.top || std::min(y0, y1) + 0.5 - reach > limit.bottom;
        };
        auto segment = [&](double x, double y) {
          if (!off(cx, cy, x, y)) {
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, x, y);
            cairo_stroke(cr);
          }
          cx = x, cy = y;
        };
        for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
          const cairo_path_data_t& d = flat->data[i];
          switch (d.header.type) {
            case CAIRO_PATH_MOVE_TO:
              fx = cx = flat->data[i + 1].point.x;
              fy = cy = flat->data[i + 1].point.y;
              // A lone point still gets its round dot.
              if (!off(cx, cy, cx, cy)) {
                cairo_move_to(cr, cx, cy);
                cairo_close_path(cr);
                cairo_stroke(cr);
              }
              break;
            case CAIRO_PATH_LINE_TO: segment(flat->data[i + 1].point.x, flat->data[i + 1].point.y); break;
            case CAIRO_PATH_CLOSE_PATH: segment(fx, fy); break;
            case CAIRO_PATH_CURVE_TO: break;  // a flat path has none
          }
        }
      }
      cairo_path_destroy(flat);
    }
    cairo_stroke(cr);
  });
}

StrokeStyle stroke_style(const LINEATTRS* la, double unit) {
  StrokeStyle st;
  if (!la) return st;
  if (la->fl & LA_GEOMETRIC) {
    st.width = la->elWidth.e;
    st.join = la->iJoin;
    st.cap = la->iEndCap;
    st.miter = la->eMiterLimit;
  } else {
    st.width = 1;
    st.cap = ENDCAP_BUTT;
    st.join = JOIN_MITER;
  }
  bool any = false;
  for (ULONG i = 0; la->pstyle && i < la->cstyle; ++i) {
    double v = (la->fl & LA_GEOMETRIC) ? la->pstyle[i].e : la->pstyle[i].l * unit;
    st.dashes.push_back(std::max(0.0, v));
    if (v > 0) any = true;
  }
  if (!any) st.dashes.clear();
  return st;
}

namespace {
// The source span [lo, hi) that destination span [a, b) of n reads from a
// source of m, with room for the filter.
std::pair<LONG, LONG> source_span(LONG a, LONG b, LONG n, LONG m, bool flip) {
  double s = double(m) / n;
  double lo = a * s, hi = b * s;
  if (flip) {
    double t = lo;
    lo = m - hi;
    hi = m - t;
  }
  LONG margin = LONG(std::ceil(s)) + 2;
  return {std::max<LONG>(0, LONG(std::floor(lo)) - margin),
          std::min<LONG>(m, LONG(std::ceil(hi)) + margin)};
}
}  // namespace

std::vector<uint32_t> scale_pixels(SURFOBJ* src, XLATEOBJ* xlo, const RECTL& srect, LONG dw,
                                   LONG dh, bool flip_x, bool flip_y, const RECTL& part,
                                   bool smooth) {
  std::vector<uint32_t> out;
  LONG sw = srect.right - srect.left, sh = srect.bottom - srect.top;
  LONG pw = part.right - part.left, ph = part.bottom - part.top;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || pw <= 0 || ph <= 0) return out;
  if (!smooth) {
    // Each destination pixel takes the source pixel whose extent holds its
    // centre (a centre on a border takes the pixel before it), in exact
    // integers: fixed-point steps drift over long spans.
    auto pick = [](int64_t d, int64_t n, int64_t m, bool flip) {
      if (flip) d = n - 1 - d;
      return ((2 * d + 1) * m + 2 * n - 1) / (2 * n) - 1;
    };
    ULONG bpp = format_bpp(src->iBitmapFormat);
    std::vector<LONG> xs(static_cast<size_t>(pw));
    for (LONG x = 0; x < pw; ++x) xs[size_t(x)] = LONG(srect.left + pick(part.left + x, dw, sw, flip_x));
    out.assign(size_t(pw) * ph, 0xFFFFFF);
    for (LONG y = 0; y < ph; ++y) {
      const LONG sy = LONG(srect.top + pick(part.top + y, dh, sh, flip_y));
      if (sy < 0 || sy >= src->sizlBitmap.cy) continue;
      for (LONG x = 0; x < pw; ++x) {
        const LONG sx = xs[size_t(x)];
        if (sx >= 0 && sx < src->sizlBitmap.cx)
          out[size_t(y) * pw + x] = xlate_color(xlo, get_raw(src, sx, sy), bpp) & 0xFFFFFF;
      }
    }
    return out;
  }
  if (sw > 32767 || sh > 32767 || dw > 32767 || dh > 32767) return out;  // pixman's fixed point
  auto [x0, x1] = source_span(part.left, part.right, dw, sw, flip_x);
  auto [y0, y1] = source_span(part.top, part.bottom, dh, sh, flip_y);
  LONG iw = x1 - x0, ih = y1 - y0;
  if (iw <= 0 || ih <= 0) return out;
  ULONG bpp = format_bpp(src->iBitmapFormat);
  std::vector<uint32_t> in(size_t(iw) * ih, 0xFFFFFFFF);
  for (LONG y = 0; y < ih; ++y)
    for (LONG x = 0; x < iw; ++x) {
      LONG sx = srect.left + x0 + x, sy = srect.top + y0 + y;
      if (sx < 0 || sy < 0 || sx >= src->sizlBitmap.cx || sy >= src->sizlBitmap.cy) continue;
      in[size_t(y) * iw + x] = 0xFF000000u | xlate_color(xlo, get_raw(src, sx, sy), bpp);
    }
  out.assign(size_t(pw) * ph, 0xFFFFFFFF);
  pixman_image_t* si = pixman_image_create_bits(PIXMAN_a8r8g8b8, iw, ih, in.data(), int(iw * 4));
  pixman_image_t* di = pixman_image_create_bits(PIXMAN_a8r8g8b8, pw, ph, out.data(), int(pw * 4));
  if (si && di) {
    // Part pixel centre d maps to source position s * (d + part) - origin,
    // or its mirror.
    double fx = double(sw) / dw, fy = double(sh) / dh;
    double ox = flip_x ? sw - fx * part.left - x0 : fx * part.left - x0;
    double oy = flip_y ? sh - fy * part.top - y0 : fy * part.top - y0;
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(flip_x ? -fx : fx);
    t.matrix[0][2] = pixman_double_to_fixed(ox);
    t.matrix[1][1] = pixman_double_to_fixed(flip_y ? -fy : fy);
    t.matrix[1][2] = pixman_double_to_fixed(oy);
    pixman_image_set_transform(si, &t);
    pixman_image_set_repeat(si, PIXMAN_REPEAT_PAD);
    pixman_image_set_filter(si, smooth ? PIXMAN_FILTER_GOOD : PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_SRC, si, nullptr, di, 0, 0, 0, 0, 0, 0, pw, ph);
  }
  if (si) pixman_image_unref(si);
  if (di) pixman_image_unref(di);
  for (uint32_t& v : out) v &= 0xFFFFFF;
  return out;
}

namespace {
struct Bayer16 {
  BYTE m[16][16];
  Bayer16() {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        int v = 0;
        for (int bit = 0; bit < 4; ++bit) {
          int xb = (x >> bit) & 1, yb = (y >> bit) & 1;
          v |= (((xb ^ yb) << 1) | yb) << (2 * (3 - bit));
        }
        m[y][x] = BYTE(v);
      }
  }
};
const Bayer16 kBayer;
}  // namespace

// 16x16 ordered dither whose columns shift by one every 16 rows, so that any
// column meets all 256 thresholds within 256 rows: ink follows the level
// closely per column as well as per area.
bool dither_white(ULONG level, LONG x, LONG y) {
  ULONG ux = ULONG(x) & 0xFFFF, uy = ULONG(y) & 0xFFFF;
  ULONG t = kBayer.m[uy & 15][(ux + (uy >> 4)) & 15];
  return level * 256 > t * 255 + 127;
}

namespace {
ULONG color_to_raw(SURFOBJ* so, const std::vector<ULONG>& table, ULONG c) {
  switch (so->iBitmapFormat) {
    case BMF_24BPP:
    case BMF_32BPP: return c;
    case BMF_16BPP:
      return (((c >> 19) & 31) << 10) | (((c >> 11) & 31) << 5) | ((c >> 3) & 31);
    default: {
      if (table.empty()) return luminance(c) >= 128 ? 1 : 0;
      ULONG best = 0, dist = 0xFFFFFFFF;
      for (size_t i = 0; i < table.size(); ++i) {
        LONG dr = LONG((c >> 16) & 255) - LONG((table[i] >> 16) & 255);
        LONG dg = LONG((c >> 8) & 255) - LONG((table[i] >> 8) & 255);
        LONG db = LONG(c & 255) - LONG(table[i] & 255);
        ULONG d = ULONG(dr * dr + dg * dg + db * db);
        if (d < dist) {
          dist = d;
          best = ULONG(i);
        }
      }
      return best;
    }
  }
}

// One value into pixels left..right-1 of row y.
void fill_raw(SURFOBJ* so, LONG y, LONG left, LONG right, ULONG v) {
  BYTE* row = static_cast<BYTE*>(so->pvScan0) + ptrdiff_t(y) * so->lDelta;
  switch (so->iBitmapFormat) {
    case BMF_8BPP: std::memset(row + left, int(v & 0xFF), size_t(right - left)); return;
    case BMF_32BPP: {
      const uint32_t w = v & 0xFFFFFF;
      for (LONG x = left; x < right; ++x) std::memcpy(row + 4 * ptrdiff_t(x), &w, 4);
      return;
    }
    default:
      for (LONG x = left; x < right; ++x) put_raw(so, x, y, v);
  }
}

// Whether a source pixel's colour is its raw value.
bool plain_xlate(const XLATEOBJ* xlo) {
  return !xlo || (!((xlo->flXlate & XO_TABLE) && xlo->pulXlate) && xlo->iSrcType != PAL_BITFIELDS);
}
}  // namespace

BOOL bitmap_blt(SURFOBJ* trg, SURFOBJ* src, SURFOBJ* mask, const Region& clip, XLATEOBJ* xlo,
                const RECTL& trect, POINTL sorg, POINTL morg, BRUSHOBJ* pbo, const POINTL* borg,
                ULONG rop4) {
  Surface* ts = surface_of(trg);
  RECTL bounds{0, 0, trg->sizlBitmap.cx, trg->sizlBitmap.cy};
  Region area = clip.intersect(rect_intersect(trect, bounds));
  ULONG tbpp = format_bpp(trg->iBitmapFormat);
  ULONG sbpp = src ? format_bpp(src->iBitmapFormat) : 0;
  // One operation over the whole area (no mask, or one that changes
  // nothing): the common cases go by rows, each giving what the pixel loop
  // below gives.
  const ULONG fore = rop4 & 0xFF;
  if (!mask || ((rop4 >> 8) & 0xFF) == fore) {
    const bool reads_src = src && rop3_reads_source(fore), reads_pat = rop3_reads_pattern(fore);
    if (!reads_src && !rop3_reads_dest(fore) && (!reads_pat || !pbo || pbo->iSolidColor != 0xFFFFFFFF)) {
      const ULONG p = reads_pat ? brush_color(pbo, 0, 0, borg) : 0;
      const ULONG v = color_to_raw(trg, ts->colors, rop3_apply(fore, p, 0, 0));
      for (const RECTL& r : area.rects())
        for (LONG y = r.top; y < r.bottom; ++y) fill_raw(trg, y, r.left, r.right, v);
      return TRUE;
    }
    if (fore == 0xCC && reads_src && src->pvScan0 != trg->pvScan0 && src->iBitmapFormat == trg->iBitmapFormat &&
        (tbpp == 24 || tbpp == 32) && plain_xlate(xlo)) {
      const size_t bytes = tbpp / 8;
      for (const RECTL& r : area.rects())
        for (LONG y = r.top; y < r.bottom; ++y) {
          BYTE* out = static_cast<BYTE*>(trg->pvScan0) + ptrdiff_t(y) * trg->lDelta;
          const LONG sy = sorg.y + y - trect.top, dx = sorg.x - trect.left;
          // Pixels whose source lies outside it are black, as below.
          LONG a = r.left, b = r.right;
          if (sy < 0 || sy >= src->sizlBitmap.cy) {
            a = b = r.right;
          } else {
            a = std::clamp(-dx, r.left, r.right);
            b = std::clamp(src->sizlBitmap.cx - dx, a, r.right);
          }
          if (r.left < a) fill_raw(trg, y, r.left, a, 0);
          if (b < r.right) fill_raw(trg, y, b, r.right, 0);
          if (a >= b) continue;
          const BYTE* in = static_cast<const BYTE*>(src->pvScan0) + ptrdiff_t(sy) * src->lDelta;
          if (bytes == 3) {
            std::memcpy(out + 3 * ptrdiff_t(a), in + 3 * ptrdiff_t(a + dx), 3 * size_t(b - a));
          } else {
            for (LONG x = a; x < b; ++x) {
              uint32_t w;
              std::memcpy(&w, in + 4 * ptrdiff_t(x + dx), 4);
              w &= 0xFFFFFF;
              std::memcpy(out + 4 * ptrdiff_t(x), &w, 4);
            }
          }
        }
      return TRUE;
    }
  }
  Xlate tx;
  xlate_init(tx, ts->colors);
  // The nearest entry of an indexed target, kept for the last colour asked.
  ULONG last_color = 0xFFFFFFFF, last_raw = 0;
  for (const RECTL& r : area.rects())
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) {
        ULONG rop = fore;
        if (mask && ((rop4 >> 8) & 0xFF) != rop) {
          LONG mx = morg.x + x - trect.left, my = morg.y + y - trect.top;
          bool on = mx >= 0 && my >= 0 && mx < mask->sizlBitmap.cx && my < mask->sizlBitmap.cy &&
                    get_raw(mask, mx, my);
          if (!on) rop = (rop4 >> 8) & 0xFF;
        }
        ULONG s = 0, p = 0, d = 0;
        if (src && rop3_reads_source(rop)) {
          LONG sx = sorg.x + x - trect.left, sy = sorg.y + y - trect.top;
          if (sx >= 0 && sy >= 0 && sx < src->sizlBitmap.cx && sy < src->sizlBitmap.cy)
            s = xlate_color(xlo, get_raw(src, sx, sy), sbpp);
        }
        if (rop3_reads_pattern(rop)) p = brush_color(pbo, x, y, borg);
        if (rop3_reads_dest(rop)) d = xlate_color(&tx, get_raw(trg, x, y), tbpp);
        const ULONG c = rop3_apply(rop, p, s, d);
        if (c != last_color) {
          last_color = c;
          last_raw = color_to_raw(trg, ts->colors, c);
        }
        put_raw(trg, x, y, last_raw);
      }
  return TRUE;
}

}  // namespace pel::gdi
