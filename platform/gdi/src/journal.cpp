/*
 * Replays recorded drawing on a target, which is either a device surface with a driver behind it
 * or a plain bitmap. journal_play shifts each record by the target's origin, drops those that miss
 * the surface, and hands the rest a clip describing what is visible. Each play method builds
 * shifted, temporary drawing objects, so one list can serve several bands with different origins.
 * On a device it prefers the driver's own entry points and mostly falls back to the engine;
 * without one, the engine or the pixel helpers draw directly.
 */
#include "journal.h"

#include <algorithm>
#include <cmath>

namespace pel::gdi {

void brush_make(const BrushDesc& desc, Brush& b) {
  b.fore = desc.color & 0xFFFFFF;
  b.back = desc.back & 0xFFFFFF;
  // This value marks a brush that is not solid; only the solid and null kinds replace it. A null
  // brush therefore looks solid afterwards, and callers must test the kind themselves, as
  // PathDrawRecord::play does. The target is also left for the caller to set.
  b.iSolidColor = 0xFFFFFFFF;
  switch (desc.kind) {
    case BrushDesc::Solid:
    case BrushDesc::Null: b.iSolidColor = b.fore; break;
    case BrushDesc::Hatch: b.hatch = desc.hatch; break;
    case BrushDesc::Pattern:
      b.hatch = BR_HATCH_COUNT;
      b.pattern = desc.pattern;
      if (desc.pattern) xlate_init(b.pattern_xlate, desc.pattern->colors);
      break;
  }
}

namespace {

const COLORADJUSTMENT kAdjust{24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};

// Without a device the result is 0, so surface_of is applied to device surfaces only.
ULONG hooks_of(const Target& t) { return t.device ? surface_of(t.so)->hooks : 0; }

template <class F>
F entry(const Target& t, ULONG index) {
  return t.device ? t.device->driver->get<F>(index) : nullptr;
}

// Converts from journal to target coordinates: with origin {0, 1000}, the rectangle {100, 1200,
// 300, 1300} becomes {100, 200, 300, 300}.
RECTL moved(const RECTL& r, POINTL o) {
  return RECTL{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
}

RECTL surface_rect(SURFOBJ* so) { return RECTL{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy}; }

}  // namespace

// A record that fails does not stop the ones after it; the result is FALSE if at least one failed.
BOOL journal_play(std::vector<std::unique_ptr<Record>>& records, const Target& t) {
  RECTL s = surface_rect(t.so);
  BOOL ok = TRUE;
  for (auto& rec : records) {
    RECTL b = moved(rec->bounds(), t.origin);
    if (rect_empty(rect_intersect(b, s))) continue;
    Region r = rec->clip ? rec->clip->offset(-t.origin.x, -t.origin.y).intersect(s) : Region(s);
    // The bounds can touch the surface and still lie wholly outside the record's own clip.
    if (r.intersect(b).empty()) continue;
    Clip c;
    c.iMode = TC_RECTANGLES;
    // The clip is trivial only if the whole record is visible. Bounds {0, 900, 500, 1100} at
    // origin {0, 1000} become {0, -100, 500, 100}, which stick out above the surface, so an
    // unclipped record gets DC_RECT with the surface rectangle.
    if (r.contains(b)) {
      c.iDComplexity = DC_TRIVIAL;
      c.rclBounds = b;
    } else if (r.rects().size() == 1) {
      c.iDComplexity = DC_RECT;
      c.iFComplexity = FC_RECT;
      c.rclBounds = r.rects()[0];
    } else {
      c.iDComplexity = DC_COMPLEX;
      c.iFComplexity = FC_COMPLEX;
      c.rclBounds = r.bounds();
      // Only this case needs the region itself; the other two are fully described by rclBounds.
      c.region = r;
    }
    if (!rec->play(t, &c)) ok = FALSE;
  }
  return ok;
}

BOOL BltRecord::play(const Target& t, CLIPOBJ* clip) {
  SURFOBJ* so = t.so;
  // d keeps the recorded corner order, which expresses mirroring, while dn is the same area with
  // ordered corners for calls that cannot mirror.
  RECTL d = moved(dst, t.origin);
  RECTL dn = rect_normal(d);
  // The brush origin moves with the target, so a pattern or hatch continues without a break from
  // one band to the next.
  POINTL borg{-t.origin.x, -t.origin.y};
  Brush b;
  brush_make(brush, b);
  b.target = so;
  Xlate x;
  xlate_init(x, xlate, src ? format_bpp(src->so.iBitmapFormat) : 0);
  // The low byte is the operation where the mask is set and the high byte the one where it is
  // clear. If neither reads the source, its size and pixels play no part.
  ULONG fore = rop4 & 0xFF, back = (rop4 >> 8) & 0xFF;
  bool reads_src = src && (rop3_reads_source(fore) || rop3_reads_source(back));
  POINTL sorg{std::min(srect.left, srect.right), std::min(srect.top, srect.bottom)};
  POINTL mo = morg;
  SURFOBJ* sso = src ? &src->so : nullptr;
  SURFOBJ* mso = mask ? &mask->so : nullptr;
  if (!t.device) {
    if (!reads_src || (dn.right - dn.left == std::abs(srect.right - srect.left) &&
                       dn.bottom - dn.top == std::abs(srect.bottom - srect.top)))
      return bitmap_blt(so, reads_src ? sso : nullptr, mso, clip_region(clip, surface_rect(so)),
                        &x, dn, sorg, mo, &b, &borg, rop4);
    RECTL sr = srect;
    return engine_call(EngStretchBlt, so, sso, nullptr, clip, &x, nullptr, nullptr, &d, &sr, nullptr,
                         stretch_mode);
  }
  ULONG hooks = hooks_of(t);
  auto bitblt = (hooks & HOOK_BITBLT) ? entry<PFN_DrvBitBlt>(t, INDEX_DrvBitBlt) : nullptr;
  if (!reads_src) {
    POINTL* mp = mso ? &mo : nullptr;
    if (bitblt) return bitblt(so, nullptr, mso, clip, nullptr, &dn, nullptr, mp, &b, &borg, rop4);
    return engine_call(EngBitBlt, so, nullptr, mso, clip, nullptr, &dn, nullptr, mp, &b, &borg,
                       rop4);
  }
  // The widths and heights are compared with their signs and must be positive, so a mirrored blit
  // never counts as same-sized here.
  bool same = d.right - d.left == srect.right - srect.left &&
              d.bottom - d.top == srect.bottom - srect.top && d.right > d.left &&
              d.bottom > d.top;
  // A plain copy of equal size goes to DrvCopyBits; if the driver has none, the record fails.
  if (same && rop4 == 0xCCCC && !mask) {
    auto copy = entry<PFN_DrvCopyBits>(t, INDEX_DrvCopyBits);
    if (!copy) return FALSE;
    return copy(so, sso, clip, &x, &dn, &sorg);
  }
  if (same) {
    if (bitblt) return bitblt(so, sso, mso, clip, &x, &dn, &sorg, &mo, &b, &borg, rop4);
    return engine_call(EngBitBlt, so, sso, mso, clip, &x, &dn, &sorg, &mo, &b, &borg, rop4);
  }
  if (rop4 == 0xCCCC && !mask) {
    // The adjustment and source rectangle are passed as local copies because the call takes
    // writable pointers. d goes along instead of dn so that mirroring survives.
    COLORADJUSTMENT ca = kAdjust;
    RECTL sr = srect;
    auto stretch =
        (hooks & HOOK_STRETCHBLT) ? entry<PFN_DrvStretchBlt>(t, INDEX_DrvStretchBlt) : nullptr;
    if (stretch)
      return stretch(so, sso, nullptr, clip, &x, &ca, &borg, &d, &sr, nullptr, stretch_mode);
    return engine_call(EngStretchBlt, so, sso, nullptr, clip, &x, &ca, &borg, &d, &sr, nullptr, stretch_mode);
  }
  // Another operation on a stretched source: the engine stretches first.
  LONG dw = dn.right - dn.left, dh = dn.bottom - dn.top;
  RECTL sn = rect_normal(srect);
  // Mirroring both source and destination on an axis cancels out, so the pixels are flipped only
  // when exactly one of them is reversed.
  bool fx = (d.right < d.left) != (srect.right < srect.left);
  bool fy = (d.bottom < d.top) != (srect.bottom < srect.top);
  auto px = scale_pixels(sso, &x, sn, dw, dh, fx, fy, RECTL{0, 0, dw, dh},
                         stretch_mode == HALFTONE);
  auto tmp = make_bitmap(dw, dh, BMF_24BPP);
  if (px.empty() || !tmp) return FALSE;
  for (LONG y = 0; y < dh; ++y)
    for (LONG xx = 0; xx < dw; ++xx) put_raw(&tmp->so, xx, y, px[size_t(y) * dw + xx]);
  POINTL zero{0, 0};
  // scale_pixels has already been given x, so the blit from the temporary bitmap uses a trivial
  // translation rather than converting the colours twice.
  Xlate trivial;
  xlate_init(trivial, {});
  if (bitblt) return bitblt(so, &tmp->so, nullptr, clip, &trivial, &dn, &zero, nullptr, &b, &borg,
                            rop4);
  return engine_call(EngBitBlt, so, &tmp->so, nullptr, clip, &trivial, &dn, &zero, nullptr, &b, &borg, rop4);
}

RECTL PathDrawRecord::bounds() const {
  RECTL b = path_pixel_bounds(path);
  if (kind & Stroke) {
    // A pen draws outside the path, so the box grows on all sides: a width of 2.5 adds 3 + 2 = 5
    // pixels. journal_play skips and clips by these bounds, so they must not be too small.
    LONG g = LONG(std::ceil(pen.width)) + 2;
    b = RECTL{b.left - g, b.top - g, b.right + g, b.bottom + g};
  } else {
    // The extra pixel keeps a flat box from counting as empty: {5, 5, 9, 5} becomes {5, 5, 10, 6}.
    b.right++;
    b.bottom++;
  }
  return b;
}

BOOL PathDrawRecord::play(const Target& t, CLIPOBJ* clip) {
  SURFOBJ* so = t.so;
  POINTL borg{-t.origin.x, -t.origin.y};
  Path p = path_offset(path, -t.origin.x, -t.origin.y);
  Brush fill, penb;
  brush_make(brush, fill);
  fill.target = so;
  BrushDesc ps;
  ps.color = pen.color;
  brush_make(ps, penb);
  penb.target = so;
  // A local copy, because the line attributes hold a writable pointer to the dashes that must stay
  // valid through the calls below.
  std::vector<FLOAT_LONG> style = pen.style;
  LINEATTRS la{};
  la.fl = pen.geometric ? LA_GEOMETRIC : 0;
  la.iJoin = pen.join;
  la.iEndCap = pen.cap;
  // The width is a union: geometric pens use the float member, cosmetic ones the integer.
  if (pen.geometric)
    la.elWidth.e = FLOATL(pen.width);
  else
    la.elWidth.l = 1;
  la.eMiterLimit = 10;
  la.cstyle = ULONG(style.size());
  la.pstyle = style.empty() ? nullptr : style.data();
  Xform xo;
  bool do_fill = (kind & Fill) && brush.kind != BrushDesc::Null;
  bool do_stroke = (kind & Stroke) && !pen.null;
  if (!t.device) {
    BOOL ok = TRUE;
    if (do_fill) ok = engine_call(EngFillPath, so, &p, clip, &fill, &borg, mix, fill_mode);
    if (ok && do_stroke) ok = engine_call(EngStrokePath, so, &p, clip, &xo, &penb, &borg, &la, mix);
    return ok;
  }
  FLONG caps = t.device->dev.flGraphicsCaps;
  ULONG hooks = hooks_of(t);
  // Drivers that do not announce Bezier support get the curves as line segments; the engine calls
  // below still receive the original curves.
  Path flat = (caps & GCAPS_BEZIERS) ? p : path_flatten(p);
  auto drv_fill = (hooks & HOOK_FILLPATH) ? entry<PFN_DrvFillPath>(t, INDEX_DrvFillPath) : nullptr;
  auto drv_stroke =
      (hooks & HOOK_STROKEPATH) ? entry<PFN_DrvStrokePath>(t, INDEX_DrvStrokePath) : nullptr;
  auto drv_both = (hooks & HOOK_STROKEANDFILLPATH)
                      ? entry<PFN_DrvStrokeAndFillPath>(t, INDEX_DrvStrokeAndFillPath)
                      : nullptr;
  bool fill_caps = fill_mode == FP_WINDINGMODE ? (caps & GCAPS_WINDINGFILL) != 0
                                               : (caps & GCAPS_ALTERNATEFILL) != 0;
  // A geometric pen up to one pixel wide counts as thin and does not need the driver's wide-line
  // capability.
  bool wide = pen.geometric && pen.width > 1;
  bool stroke_caps = !wide || (caps & GCAPS_GEOMETRICWIDE);
  // The combined call is used only when the driver can do both halves; otherwise fill and stroke
  // are decided separately, and one may go to the driver and the other to the engine.
  if (do_fill && do_stroke && drv_both && fill_caps && stroke_caps)
    return drv_both(so, &flat, clip, &xo, &penb, &la, &fill, &borg, mix, fill_mode);
  BOOL ok = TRUE;
  if (do_fill) {
    // Fill and stroke each get their own copy, so whatever the driver does to one path object
    // cannot affect the other.
    Path f = flat;
    ok = (drv_fill && fill_caps) ? drv_fill(so, &f, clip, &fill, &borg, mix, fill_mode)
                                 : engine_call(EngFillPath, so, &p, clip, &fill, &borg, mix, fill_mode);
  }
  // The stroke comes second so that the outline lies on top of the fill, and is left out if the
  // fill failed.
  if (ok && do_stroke) {
    Path s = flat;
    ok = (drv_stroke && stroke_caps) ? drv_stroke(so, &s, clip, &xo, &penb, &borg, &la, mix)
                                     : engine_call(EngStrokePath, so, &p, clip, &xo, &penb, &borg, &la, mix);
  }
  return ok;
}

BOOL TextRecord::play(const Target& t, CLIPOBJ* clip) {
  SURFOBJ* so = t.so;
  POINTL borg{-t.origin.x, -t.origin.y};
  Brush fore, opq;
  BrushDesc fs, os;
  fs.color = color;
  os.color = back;
  brush_make(fs, fore);
  brush_make(os, opq);
  fore.target = opq.target = so;
  auto text = (hooks_of(t) & HOOK_TEXTOUT) ? entry<PFN_DrvTextOut>(t, INDEX_DrvTextOut) : nullptr;
  std::optional<RECTL> op;
  if (opaque) op = moved(*opaque, t.origin);
  if (text && face) {
    // This Font lives for one call, and the glyph records FONTOBJ_cGetGlyphs stores in it go with
    // it; the rendered images stay cached in the shared face.
    Font fo;
    fo.face = face;
    fo.iUniq = 1;
    fo.iFace = 1;
    fo.flFontType = FO_TYPE_TRUETYPE;
    fo.cxMax = ULONG(face->em);
    LONG dpi = LONG(t.device->gdi.ulLogPixelsY);
    fo.sizLogResPpi = SIZEL{dpi, dpi};
    fo.ifi = face->ifi;
    // Scales font units to pixels: an em of 16 with 2048 units gives 0.0078125.
    float scale = float(face->em) / float(face->units_per_em);
    fo.xform.m = XFORML{scale, 0, 0, scale, 0, 0};
    Str st;
    // origins must hold at least as many entries as glyphs.
    for (size_t i = 0; i < glyphs.size(); ++i) {
      GLYPHPOS gp{};
      gp.hg = glyphs[i];
      gp.ptl = POINTL{origins[i].x - t.origin.x, origins[i].y - t.origin.y};
      st.pos.push_back(gp);
    }
    st.chars = chars;
    st.chars.push_back(0);
    st.cGlyphs = ULONG(st.pos.size());
    st.flAccel = SO_HORIZONTAL;
    st.rclBkGround = moved(box, t.origin);
    // The pointers are taken after the vectors are complete, since a later push_back could move
    // their storage.
    st.pgp = st.pos.empty() ? nullptr : st.pos.data();
    st.pwszOrg = st.chars.data();
    RECTL opr = op ? *op : RECTL{};
    return text(so, &st, &fo, clip, nullptr, op ? &opr : nullptr, &fore, &opq, &borg, 0x0D0D);
  }
  // Without the driver's text output the glyphs' pixels are filled.
  Region area = clip_region(clip, surface_rect(so));
  BOOL ok = TRUE;
  // The background goes first so that the glyphs land on top of it; without a face it is all that
  // is drawn.
  if (op) ok = fill_region(so, area.intersect(rect_normal(*op)), &opq, &borg, 0xF0F0);
  if (!face) return ok;
  RECTL bb = moved(box, t.origin);
  LONG w = bb.right - bb.left, h = bb.bottom - bb.top;
  if (w <= 0 || h <= 0) return ok;
  LONG stride = (w + 7) / 8;
  std::vector<BYTE> mask(size_t(stride) * h, 0);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    GlyphImage g;
    // A glyph that cannot be rendered is left out and the rest of the run is still drawn.
    if (!face->render(glyphs[i], &g)) continue;
    // Places the glyph's left edge inside the mask: origin 50, left 1 and a box starting at 40
    // give column 11.
    LONG gx = origins[i].x - t.origin.x + g.left - bb.left;
    LONG gy = origins[i].y - t.origin.y + g.top - bb.top;
    LONG row = (g.width + 7) / 8;
    for (LONG y = 0; y < g.height; ++y)
      for (LONG x = 0; x < g.width; ++x) {
        if (!(g.bits[size_t(y) * row + x / 8] & (0x80 >> (x & 7)))) continue;
        LONG mx = gx + x, my = gy + y;
        // Pixels outside the recorded box are dropped, which also keeps the write below inside the
        // mask.
        if (mx < 0 || my < 0 || mx >= w || my >= h) continue;
        mask[size_t(my) * stride + mx / 8] |= BYTE(0x80 >> (mx & 7));
      }
  }
  // The whole run becomes one region, so a pixel shared by overlapping glyphs is painted once.
  Region px = Region::from_mask(mask, w, h, stride, bb.left, bb.top).intersect(area);
  if (ok) ok = fill_region(so, px, &fore, &borg, 0xF0F0);
  return ok;
}

}  // namespace pel::gdi
