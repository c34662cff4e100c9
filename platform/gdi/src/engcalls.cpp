// The engine's drawing services. Whatever they draw on a device surface
// reaches the driver either as one DrvBitBlt over the pixels of a fill or
// stroke, or as a temporary bitmap handed over by DrvCopyBits.
#include <algorithm>
#include <cmath>

#include "engine.h"
#include "platform/winerror.h"

using namespace pel::gdi;

namespace {

RECTL surface_rect(SURFOBJ* so) { return RECTL{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy}; }

// Decides the route of the services below: true means the pixels are in memory and are written
// directly, false means the result has to go through the driver.
bool is_bitmap(SURFOBJ* so) { return so->iType == STYPE_BITMAP && so->pvScan0; }

// A temporary bitmap in the device's own output format.
std::unique_ptr<Surface> device_temp(Device* d, LONG w, LONG h, Xlate& x) {
  // A null device counts as monochrome. The 1-bit table makes index 0 black and 1 white, and x is
  // built from the same table so that the driver can turn indices into colours.
  bool color = d && d->gdi.ulHTOutputFormat == HT_FORMAT_24BPP;
  auto t = make_bitmap(w, h, color ? BMF_24BPP : BMF_1BPP);
  if (!t) return t;
  if (!color) t->colors = {0x000000, 0xFFFFFF};
  xlate_init(x, t->colors);
  return t;
}

// Expects a bitmap that holds exactly the pixels of trect, hence the source origin of 0,0.
// Clipping is left to the driver through pco.
BOOL hand_over(SURFOBJ* trg, Surface& temp, Xlate& x, CLIPOBJ* pco, const RECTL& trect) {
  Device* d = device_of_surface(trg);
  auto copy = d ? d->driver->get<PFN_DrvCopyBits>(INDEX_DrvCopyBits) : nullptr;
  if (!copy) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL r = trect;
  POINTL org{0, 0};
  DriverCall dc;
  return copy(trg, &temp.so, pco, &x, &r, &org);
}

}  // namespace

namespace pel::gdi {

// The shape travels as a complex clip and trect is only its bounding box: for the rectangles
// (0,0,10,5) and (0,5,4,10) the box is (0,0,10,10), and the clip alone keeps pixel (7,7)
// unpainted. An empty region counts as success.
BOOL fill_region(SURFOBJ* pso, const Region& pixels, BRUSHOBJ* pbo, POINTL* borg, ULONG rop4) {
  if (pixels.empty()) return TRUE;
  RECTL trect = pixels.bounds();
  if (is_bitmap(pso)) return bitmap_blt(pso, nullptr, nullptr, pixels, nullptr, trect, {}, {}, pbo,
                                        borg, rop4);
  Clip c;
  c.iDComplexity = DC_COMPLEX;
  c.iFComplexity = FC_COMPLEX;
  c.iMode = TC_RECTANGLES;
  c.rclBounds = trect;
  c.region = pixels;
  if (pbo) brush_of(pbo)->target = pso;
  Surface* s = surface_of(pso);
  Device* d = device_of_surface(pso);
  auto blt = d ? d->driver->get<PFN_DrvBitBlt>(INDEX_DrvBitBlt) : nullptr;
  // DrvBitBlt is used only if the module supplies it and the surface has it hooked. Otherwise
  // EngBitBlt renders a temporary for DrvCopyBits, with EngineCall keeping that inner call out of
  // the trace.
  if (blt && (s->hooks & HOOK_BITBLT)) {
    DriverCall dc;
    return blt(pso, nullptr, nullptr, &c, nullptr, &trect, nullptr, nullptr, pbo, borg, rop4);
  }
  EngineCall ec;
  return EngBitBlt(pso, nullptr, nullptr, &c, nullptr, &trect, nullptr, nullptr, pbo, borg, rop4);
}

}  // namespace pel::gdi

extern "C" BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                          XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                          BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG rop4) {
  trace("EngBitBlt " + rect_text(prclTrg) + " " + hex(rop4));
  if (!psoTrg || !prclTrg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The low byte of rop4 applies where the mask is 1, the high byte where it is 0. So 0xAACC
  // copies the source under 1 bits, and 0xCCAA copies it under 0 bits.
  ULONG fore = rop4 & 0xFF, back = (rop4 >> 8) & 0xFF;
  // A device surface cannot be read back; but a masked blit whose other side
  // leaves the destination as it is (0xAA) only draws where its mask says.
  constexpr ULONG kKeep = 0xAA;
  if (psoMask && !is_bitmap(psoTrg) && (fore == kKeep) != (back == kKeep)) {
    const bool where = back == kKeep;  // the mask bits that draw
    const ULONG draw = where ? fore : back;
    if (rop3_reads_dest(draw)) return FALSE;
    RECTL trect = rect_normal(*prclTrg);
    LONG w = trect.right - trect.left, h = trect.bottom - trect.top;
    if (w <= 0 || h <= 0) return TRUE;
    if (uint64_t(w) * uint64_t(h) > (uint64_t(1) << 28)) return FALSE;
    POINTL morg = pptlMask ? *pptlMask : POINTL{0, 0};
    LONG stride = (w + 7) / 8;
    std::vector<BYTE> bits(size_t(stride) * size_t(h), 0);
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) {
        LONG mx = morg.x + x, my = morg.y + y;
        // Pixels outside the mask bitmap count as 0 bits, so they are drawn when the 0 side is the
        // one that draws.
        bool on = mx >= 0 && my >= 0 && mx < psoMask->sizlBitmap.cx && my < psoMask->sizlBitmap.cy &&
                  get_raw(psoMask, mx, my);
        if (on == where) bits[size_t(y) * stride + x / 8] |= BYTE(0x80 >> (x & 7));
      }
    Clip c;
    c.iDComplexity = DC_COMPLEX;
    c.iFComplexity = FC_COMPLEX;
    c.iMode = TC_RECTANGLES;
    c.region = Region::from_mask(bits, w, h, stride, trect.left, trect.top)
                   .intersect(clip_region(pco, surface_rect(psoTrg)));
    if (c.region.empty()) return TRUE;
    c.rclBounds = c.region.bounds();
    // The mask now lives in the clip, so the second pass runs without one and cannot come back
    // into this branch. The drawing code fills both bytes: 0xCC gives 0xCCCC.
    return EngBitBlt(psoTrg, psoSrc, nullptr, &c, pxlo, prclTrg, pptlSrc, nullptr, pbo, pptlBrush,
                     draw | (draw << 8));
  }
  if (rop3_reads_dest(fore) || (psoMask && rop3_reads_dest(back))) return FALSE;
  // Without a mask the high byte is never selected. Copying fore over it keeps a leftover there
  // from demanding a source: 0xCCF0 becomes 0xF0F0, which needs only the brush.
  if (!psoMask) back = fore;
  ULONG rop = fore | (back << 8);
  if ((rop3_reads_source(fore) || rop3_reads_source(back)) && (!psoSrc || !pptlSrc)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL trect = rect_normal(*prclTrg);
  POINTL sorg = pptlSrc ? *pptlSrc : POINTL{0, 0};
  POINTL morg = pptlMask ? *pptlMask : POINTL{0, 0};
  if (is_bitmap(psoTrg))
    return bitmap_blt(psoTrg, psoSrc, psoMask, clip_region(pco, surface_rect(psoTrg)), pxlo, trect,
                      sorg, morg, pbo, pptlBrush, rop);
  LONG w = trect.right - trect.left, h = trect.bottom - trect.top;
  if (w <= 0 || h <= 0) return TRUE;
  Xlate x;
  auto temp = device_temp(device_of_surface(psoTrg), w, h, x);
  if (!temp) return FALSE;
  // The temporary starts at 0,0 instead of trect's corner, so the brush origin moves by the same
  // amount to keep the pattern in phase. With left 100 and a brush origin of 3, borg.x is -97, and
  // column 0 lies 97 steps into the pattern, as column 100 did. sorg and morg already count from
  // the rectangle's corner.
  POINTL borg{-trect.left, -trect.top};
  if (pptlBrush) {
    borg.x += pptlBrush->x;
    borg.y += pptlBrush->y;
  }
  bitmap_blt(&temp->so, psoSrc, psoMask, Region(RECTL{0, 0, w, h}), pxlo, RECTL{0, 0, w, h}, sorg,
             morg, pbo, &borg, rop);
  return hand_over(psoTrg, *temp, x, pco, trect);
}

extern "C" BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                              XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                              RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode) {
  trace("EngStretchBlt " + rect_text(prclDest) + " " + rect_text(prclSrc) + " " +
        std::to_string(iMode));
  if (!psoDest || !psoSrc || !prclDest || !prclSrc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL dn = rect_normal(*prclDest), sn = rect_normal(*prclSrc);
  // Mirrored only if one rectangle is reversed and the other is not; two reversals cancel out.
  bool flip_x = (prclDest->right < prclDest->left) != (prclSrc->right < prclSrc->left);
  bool flip_y = (prclDest->bottom < prclDest->top) != (prclSrc->bottom < prclSrc->top);
  LONG dw = dn.right - dn.left, dh = dn.bottom - dn.top;
  if (dw <= 0 || dh <= 0) return TRUE;
  // Only what the surface and the clip let through is computed: a band
  // needs its own rows of a page-sized image, not the whole image again.
  RECTL vis = rect_intersect(dn, clip_region(pco, surface_rect(psoDest)).bounds());
  if (rect_empty(vis)) return TRUE;
  LONG vw = vis.right - vis.left, vh = vis.bottom - vis.top;
  if (uint64_t(vw) * uint64_t(vh) > (uint64_t(1) << 28)) return FALSE;
  // The part is relative to the scaled image: a destination of rows 50 to 1050 with a clip of 200
  // to 300 asks for rows 150 to 250. pxlo is applied here, so the pixels come out as colours and
  // need no translation later.
  std::vector<uint32_t> px =
      scale_pixels(psoSrc, pxlo, sn, dw, dh, flip_x, flip_y,
                   RECTL{vis.left - dn.left, vis.top - dn.top, vis.right - dn.left,
                         vis.bottom - dn.top},
                   iMode == HALFTONE);
  if (px.empty()) return FALSE;
  auto at = [&](LONG x, LONG y) { return px[size_t(y) * vw + x]; };
  POINTL ht = pptlHTOrg ? *pptlHTOrg : POINTL{0, 0};
  // A mask keeps the destination where it is 0: only the pixels under its
  // 1 bits are drawn, as a clip of those pixels.
  bool masked = psoMask != nullptr;
  Clip mclip;
  if (masked) {
    LONG mstride = (vw + 7) / 8;
    std::vector<BYTE> bits(size_t(mstride) * vh, 0);
    POINTL mo = pptlMask ? *pptlMask : POINTL{0, 0};
    LONG sw = sn.right - sn.left, sh = sn.bottom - sn.top;
    for (LONG y = 0; y < vh; ++y)
      for (LONG xx = 0; xx < vw; ++xx) {
        LONG rx = vis.left - dn.left + xx, ry = vis.top - dn.top + y;
        // Scales back to the mask, whose origin matches the source rectangle's corner. With sw 50
        // and dw 100, column 99 reads mask column 49, or column 0 when flipped. The 64-bit product
        // avoids overflow on large images.
        LONG mx = mo.x + LONG(int64_t(flip_x ? dw - 1 - rx : rx) * sw / dw);
        LONG my = mo.y + LONG(int64_t(flip_y ? dh - 1 - ry : ry) * sh / dh);
        if (mx >= 0 && my >= 0 && mx < psoMask->sizlBitmap.cx && my < psoMask->sizlBitmap.cy &&
            get_raw(psoMask, mx, my))
          bits[size_t(y) * mstride + xx / 8] |= BYTE(0x80 >> (xx & 7));
      }
    // The caller's clip is folded in here because mclip replaces pco further down.
    mclip.region = Region::from_mask(bits, vw, vh, mstride, vis.left, vis.top)
                       .intersect(clip_region(pco, surface_rect(psoDest)));
    if (mclip.region.empty()) return TRUE;
    mclip.iDComplexity = DC_COMPLEX;
    mclip.iFComplexity = FC_COMPLEX;
    mclip.rclBounds = mclip.region.bounds();
  }
  if (is_bitmap(psoDest)) {
    auto temp = make_bitmap(vw, vh, BMF_24BPP);
    if (!temp) return FALSE;
    for (LONG y = 0; y < vh; ++y)
      for (LONG x = 0; x < vw; ++x) put_raw(&temp->so, x, y, at(x, y));
    return bitmap_blt(psoDest, &temp->so, nullptr,
                      masked ? mclip.region : clip_region(pco, surface_rect(psoDest)), nullptr, vis,
                      POINTL{0, 0}, POINTL{0, 0}, nullptr, nullptr, 0xCCCC);
  }
  Xlate x;
  Device* d = device_of_surface(psoDest);
  auto temp = device_temp(d, vw, vh, x);
  if (!temp) return FALSE;
  bool color = temp->so.iBitmapFormat == BMF_24BPP;
  for (LONG y = 0; y < vh; ++y)
    for (LONG xx = 0; xx < vw; ++xx) {
      ULONG c = at(xx, y);
      if (color) {
        put_raw(&temp->so, xx, y, c);
      } else {
        ULONG l = luminance(c);
        // The dither position is taken from the surface and the halftone origin, not from the
        // temporary, so pieces drawn under different clips join without a seam. Other modes cut at
        // 128: a level of 127 is black, 128 white.
        bool white = iMode == HALFTONE ? dither_white(l, vis.left + xx - ht.x, vis.top + y - ht.y)
                                       : l >= 128;
        put_raw(&temp->so, xx, y, white ? 1 : 0);
      }
    }
  if (!masked) return hand_over(psoDest, *temp, x, pco, vis);
  return hand_over(psoDest, *temp, x, &mclip, vis);
}

extern "C" BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  trace("EngEraseSurface " + rect_text(prcl) + " " + hex(iColor));
  if (!pso || !prcl) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL r = rect_intersect(rect_normal(*prcl), surface_rect(pso));
  if (rect_empty(r)) return TRUE;
  if (is_bitmap(pso)) {
    // A bitmap stores iColor as a raw pixel value, with no translation. On a device surface it is
    // taken as a colour, and a 1-bit temporary gets white from luminance 128 up.
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) put_raw(pso, x, y, iColor);
    return TRUE;
  }
  Xlate x;
  LONG w = r.right - r.left, h = r.bottom - r.top;
  auto temp = device_temp(device_of_surface(pso), w, h, x);
  if (!temp) return FALSE;
  bool color = temp->so.iBitmapFormat == BMF_24BPP;
  for (LONG y = 0; y < h; ++y)
    for (LONG xx = 0; xx < w; ++xx)
      put_raw(&temp->so, xx, y, color ? (iColor & 0xFFFFFF) : (luminance(iColor) >= 128 ? 1 : 0));
  return hand_over(pso, *temp, x, nullptr, r);
}

extern "C" BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                            POINTL* pptlBrushOrg, ULONG mix, FLONG flOptions) {
  trace("EngFillPath " + hex(mix) + " " + std::to_string(flOptions));
  if (!pso || !ppo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Region clip = clip_region(pco, surface_rect(pso));
  // The limit only spares the rasteriser work outside the clip's bounding box. A clip of several
  // rectangles can have gaps inside that box, so the result is intersected with the clip itself
  // too.
  RECTL limit = rect_intersect(clip.bounds(), path_pixel_bounds(*path_of(ppo)));
  Region px = raster_fill(*path_of(ppo), flOptions, limit).intersect(clip);
  return fill_region(pso, px, pbo, pptlBrushOrg, mix_to_rop4(mix));
}

extern "C" BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                              BRUSHOBJ* pbo, POINTL* pptlBrushOrg, LINEATTRS* plineattrs,
                              ULONG mix) {
  trace("EngStrokePath " + hex(mix));
  if (!pso || !ppo || !plineattrs) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A cosmetic style unit is denStyleStep / xStyleStep pixels of the device.
  double unit = 3;
  if (Device* d = is_bitmap(pso) ? nullptr : device_of_surface(pso))
    if (d->gdi.xStyleStep > 0 && d->gdi.denStyleStep > 0)
      unit = double(d->gdi.denStyleStep) / d->gdi.xStyleStep;
  StrokeStyle st = stroke_style(plineattrs, unit);
  Region clip = clip_region(pco, surface_rect(pso));
  RECTL pb = path_pixel_bounds(*path_of(ppo));
  // The pen and its mitred corners reach past the path's own bounds. Width 4 and miter 10 grow
  // each side by 42; a miter below 1 counts as 1, so the margin is at least the pen width.
  LONG grow = LONG(std::ceil(st.width * std::max(1.0, st.miter))) + 2;
  pb = RECTL{pb.left - grow, pb.top - grow, pb.right + grow, pb.bottom + grow};
  Region px = raster_stroke(*path_of(ppo), st, rect_intersect(clip.bounds(), pb)).intersect(clip);
  return fill_region(pso, px, pbo, pptlBrushOrg, mix_to_rop4(mix));
}

extern "C" BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                     BRUSHOBJ* pboStroke, LINEATTRS* plineattrs,
                                     BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, ULONG mixFill,
                                     FLONG flOptions) {
  trace("EngStrokeAndFillPath " + hex(mixFill) + " " + std::to_string(flOptions));
  if (!pso || !ppo || !plineattrs) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BOOL ok = TRUE;
  EngineCall ec;
  // The fill goes first so that the stroke lies on top of it. A null brush skips its half, and a
  // failed fill skips the stroke.
  if (pboFill) ok = EngFillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions);
  if (ok && pboStroke)
    ok = EngStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, mixFill);
  return ok;
}
