// Bit-block transfers on the banding surface.
#include "BITBLT.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CMPIMAGE.h"
#include "Cmd_Bnd.h"
#include "DRAWDDD.h"
#include "ColorCnv.h"
#include "DrvEntries.h"
#include "Enable.h"
#include "JOBDATA.h"
#include "OUTIMAGE.h"
#include "PATFILL.h"
#include "PrintErr.h"
#include "DrawTarget.h"
#include "VPRINT.h"
#include "cCom.h"
#include "platform/winerror.h"

namespace {

// Clip rectangles fetched per enumeration call in FillRect, also handed to Image_PutRows.
constexpr ULONG kClipBatch = 300;

// A null clip or a trivial one needs no cutting and counts as not clipped.
bool IsClipped(CLIPOBJ* clip) {
  return clip && (clip->iDComplexity == DC_RECT || clip->iDComplexity == DC_COMPLEX);
}
// First and Last index the table without a check of their own, so this has to hold before they are
// called; a positive count also keeps cEntries - 1 from wrapping.
bool HasTable(XLATEOBJ* x) { return x && (x->flXlate & XO_TABLE) && x->pulXlate && x->cEntries > 0; }
ULONG First(XLATEOBJ* x) { return x->pulXlate[0] & 0xFFFFFF; }
ULONG Last(XLATEOBJ* x) { return x->pulXlate[x->cEntries - 1] & 0xFFFFFF; }
// Weighs the low byte by 300, the middle by 590 and the high byte by 110, scaled to about 0 to
// 255: white gives 255000 / 999.6, cut to 255.
LONG Luminance(ULONG v) {
  return LONG(double(v & 0xFF) * 300 + double((v >> 8) & 0xFF) * 590 + double((v >> 16) & 0xFF) * 110) / 999.6;
}
// A brush's solid colour (bytes blue, green, red) with red in the low byte.
DWORD RedLow(ULONG solid) { return (solid >> 16 & 0xFF) | (solid & 0xFF00) | (solid & 0xFF) << 16; }

// A pattern brush (not a hatch): hatches have no solid colour either, but
// the band draws them itself.
bool IsPatternBrush(BRUSHOBJ* brush) {
  // 0xFFFFFFFF in iSolidColor means the brush has no solid colour, so only then is the realized
  // brush worth asking for.
  if (!brush || brush->iSolidColor != 0xFFFFFFFF) return false;
  auto* realized = static_cast<REALIZEDBRUSH*>(BRUSHOBJ_pvGetRbrush(brush));
  return realized && realized->hatch >= BR_HATCH_COUNT;
}

// A plane that was not captured is null and is skipped, so callers may pass both planes unchecked.
void InvertPlane(void* plane, DWORD bytes) {
  auto* p = static_cast<BYTE*>(plane);
  if (!p) return;
  for (DWORD i = 0; i < bytes; ++i) p[i] = BYTE(~p[i]);
}

// Fills the rows of rect (normalised, band coordinates) as spans, through
// the clip rectangles when there are any.
void FillRect(JOBDATA* jd, CLIPOBJ* clip, const RECTL& rect) {
  auto rows = [&](const RECTL& r) {
    if (r.bottom <= r.top) return;
    // The height is taken in 64 bits and capped, since the distance between two LONG edges can
    // exceed a LONG.
    const int64_t height = std::min<int64_t>(int64_t(r.bottom) - r.top, INT32_MAX);
    CmdBnd_FillRows(jd, r.left, r.top, r.right - r.left, LONG(height));
  };
  if (!IsClipped(clip)) {
    rows(rect);
    return;
  }
  // One ULONG for the count and four for each rectangle, the layout ENUMRECTS expects.
  ULONG buffer[1 + kClipBatch * 4];
  auto* rects = reinterpret_cast<ENUMRECTS*>(buffer);
  CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, CD_ANY, 0);
  BOOL more;
  do {
    more = CLIPOBJ_bEnum(clip, sizeof buffer, buffer);
    // The count is bounded by the batch size so that the loop stays within the buffer.
    for (ULONG i = 0; i < std::min<ULONG>(rects->c, kClipBatch); ++i) {
      const RECTL& c = rects->arcl[i];
      // The enumerated rectangles may reach beyond the fill, so each is cut to it; an empty cut
      // draws nothing.
      const RECTL cut{std::max(c.left, rect.left), std::max(c.top, rect.top), std::min(c.right, rect.right),
                      std::min(c.bottom, rect.bottom)};
      if (cut.left < cut.right && cut.top < cut.bottom) rows(cut);
    }
  } while (more);
}

// The page record's drawing state, kept across the passes of a composition.
struct DrawingState {
  // Holds what a pass may change in the page record. Both parts are restored together, because
  // PutMaskPass sets a bit in sourceFlags besides changing the raster mode.
  uint32_t words[8];
  int16_t sourceFlags;
  void save(const TIFFPAGEINFO& p) {
    std::memcpy(words, p.drawState, sizeof words);
    sourceFlags = p.sourceFlags;
  }
  void restore(TIFFPAGEINFO& p) const {
    std::memcpy(p.drawState, words, sizeof words);
    p.sourceFlags = sourceFlags;
  }
};

// Fills the captured planes with 0xFF and puts them as an inverted mask with XOR.
void PutMaskPass(PDEV* pdev, JOBDATA* jd, RECTL* targetRect, CLIPOBJ* clip) {
  // Overwrites the planes and leaves the flag and the raster mode changed, so the caller keeps
  // copies of the planes and restores the state afterwards.
  const DWORD bytes = Image_Record(jd)->planeBytes;
  for (void* plane : jd->planeBuffers)
    if (plane) std::memset(plane, 0xFF, bytes);
  jd->pageInfo.sourceFlags = int16_t(jd->pageInfo.sourceFlags | 2);
  CmdBnd_SetRasterMode(jd, 'n', 'e');
  Blt_PutCaptured(pdev, targetRect, clip);
}

// Frees the planes jd holds and hands it the given ones; the caller must not free them afterwards.
void ReplacePlanes(JOBDATA* jd, BYTE* plane0, BYTE* colorPlane) {
  Image_FreePlanes(jd);
  jd->planeBuffers[0] = plane0;
  jd->planeBuffers[1] = colorPlane;
}

}  // namespace

// A neutral adjustment: a gamma of 10000 stands for 1.0, and the reference range runs from full
// black to full white. The remaining fields are zero.
COLORADJUSTMENT Blt_ColorAdjustment() {
  COLORADJUSTMENT ca{};
  ca.caSize = sizeof(COLORADJUSTMENT);
  ca.caRedGamma = ca.caGreenGamma = ca.caBlueGamma = 10000;
  ca.caReferenceBlack = 0;
  ca.caReferenceWhite = 10000;
  return ca;
}

// A raster operation ignores the source when, in each hex digit, the upper two bits repeat the
// lower two: 0x5A is 0101 1010 and qualifies, 0xCC is 1100 1100 and does not. The listed codes
// have such a byte for foreground and background alike; the two mixed ones leave the background
// untouched. The mask lets callers pass a full rop4.
BOOL Rop_IsNoSource(ULONG rop4) {
  switch (rop4 & 0xFFFF) {
    case 0x0000: case 0x0505: case 0x0A0A: case 0x0F0F: case 0x5050: case 0x5555: case 0x5A5A: case 0x5F5F:
    case 0xA0A0: case 0xA5A5: case 0xAAAA: case 0xAFAF: case 0xF0F0: case 0xF5F5: case 0xFAFA: case 0xFFFF:
    case 0xAAA0: case 0xAAF0:
      return TRUE;
    default:
      return FALSE;
  }
}

// Decides from the colour table whether a single captured plane is inverted. A trivial translation
// inverts, as does a table that starts or ends with black; XOR (0x66) inverts for any table size
// but two.
BOOL Xlate_InvertsSingle(XLATEOBJ* x, ULONG rop) {
  if (!x) return FALSE;
  if (x->flXlate & XO_TRIVIAL) return TRUE;
  if (!HasTable(x)) return FALSE;
  return (x->cEntries != 2 && rop == 0x66) || First(x) == 0 || Last(x) == 0;
}

// Not the opposite of Xlate_InvertsSingle: a trivial translation and a table that starts with
// white invert in neither sense here. The two-entry table 0x0000FF, 0xFFFFFF inverts here but not
// there.
BOOL Xlate_InvertsDensity(XLATEOBJ* x, ULONG rop) {
  if (!x || (x->flXlate & XO_TRIVIAL) || !HasTable(x)) return FALSE;
  return (x->cEntries == 2 || rop != 0x66) && First(x) != 0 && First(x) != 0xFFFFFF && Last(x) != 0;
}

// Adds one case to the density rule: XOR with a table of other than two entries inverts if no
// entry is black.
BOOL Xlate_InvertsTwoPlane(XLATEOBJ* x, ULONG rop) {
  if (!x || (x->flXlate & XO_TRIVIAL) || !HasTable(x)) return FALSE;
  if (Xlate_InvertsDensity(x, rop)) return TRUE;
  if (rop != 0x66 || x->cEntries == 2) return FALSE;
  for (ULONG i = 0; i < x->cEntries; ++i)
    if ((x->pulXlate[i] & 0xFFFFFF) == 0) return FALSE;
  return TRUE;
}

// Equal luminance counts as not darker, and tables of other sizes return FALSE.
BOOL Xlate_FirstDarker(XLATEOBJ* x) {
  if (!HasTable(x) || x->cEntries != 2) return FALSE;
  return Luminance(x->pulXlate[0]) < Luminance(x->pulXlate[1]);
}

// Copies the captured planes into new buffers that the caller owns. A plane that was not captured
// yields null and is no failure. The outputs are set only after both copies succeed, so on FALSE
// there is nothing to free.
BOOL Blt_CopyCaptured(PDEV* pdev, BYTE** plane0, BYTE** colorPlane, BOOL twoPlanes) {
  if (plane0) *plane0 = nullptr;
  if (colorPlane) *colorPlane = nullptr;
  JOBDATA* jd = Draw_BandOf(pdev);
  if (!jd || !plane0 || (twoPlanes && !colorPlane)) return FALSE;
  const DWORD bytes = Image_Record(jd)->planeBytes;
  BYTE* copies[2] = {nullptr, nullptr};
  for (int i = 0; i < (twoPlanes ? 2 : 1); ++i) {
    if (!jd->planeBuffers[i]) continue;
    // At least one byte is requested, because malloc(0) may return null and would look like a
    // failed allocation.
    copies[i] = static_cast<BYTE*>(std::malloc(std::max<DWORD>(bytes, 1)));
    if (!copies[i]) {
      std::free(copies[0]);
      return FALSE;
    }
    std::memcpy(copies[i], jd->planeBuffers[i], bytes);
  }
  *plane0 = copies[0];
  if (colorPlane) *colorPlane = copies[1];
  return TRUE;
}

// Puts the planes held by jd on the band. The single-plane path changes the solid colour and
// leaves it black, so it does not keep the colour set before.
BOOL Blt_PutCaptured(PDEV* pdev, RECTL* targetRect, CLIPOBJ* clip) {
  JOBDATA* jd = Draw_BandOf(pdev);
  if (!jd) return TRUE;
  if (Draw_TwoPlanes(jd)) return Image_PutPlanes(pdev, nullptr, nullptr, nullptr, nullptr, nullptr, targetRect, nullptr, 0, clip);
  const IMAGERECORD* record = Image_Record(jd);
  // Bytes the rows need at one bit per pixel, each row filled up to a whole byte: 100 by 50 pixels
  // take 13 * 50 = 650. A shorter plane is not put, so the put does not read past its end.
  const size_t rows = size_t(std::max<LONG>(record->height, 0)) * size_t((std::max<LONG>(record->width, 0) + 7) / 8);
  if (CmdBnd_State(&jd->pageInfo, CMDBND_GRAY_LEVEL) == 255) CmdBnd_SetSolidColor(jd, 0, 0, 0);
  if (record->planeBytes >= rows)
    Image_PutRows(jd, clip, static_cast<const BYTE*>(jd->planeBuffers[0]), LONG(record->left), LONG(record->top),
                  record->width, record->height, 1, kClipBatch);
  CmdBnd_SetSolidColor(jd, 0, 0, 0);
  return TRUE;
}

// Sets raster operation, brush, clip and scale, then takes one of two ways. In state BLIT_CAPTURED
// it inverts and composes the planes jd already holds; in any other state it sends the source
// bitmap itself.
BOOL Blt_DrawSource(PDEV* pdev, CLIPOBJ* clip, SURFOBJ* source, SURFOBJ* mask, const SIZEL* extent,
                    POINTL* sourceOrigin, POINTL* maskOrigin, RECTL* targetRect, XLATEOBJ* xlate, BRUSHOBJ* brush,
                    POINTL* brushOrigin, LONG mode, ULONG rop) {
  JOBDATA* jd = Draw_BandOf(pdev);
  VPRINTCTX* vp = Draw_VprintOf(pdev);
  if (!jd || !vp || !source || !extent || !targetRect) return FALSE;
  TIFFPAGEINFO* page = &jd->pageInfo;
  // Without a translation only 24-bit pixels can be taken as colours directly.
  if (!xlate && Bpp_FromFormat(source->iBitmapFormat) != 24) return FALSE;
  POINTL origin = sourceOrigin ? *sourceOrigin : POINTL{0, 0};
  SIZEL size = *extent;
  // Keeps the part to read inside the bitmap: an origin of -10 with a width of 100 becomes 0 with
  // 90, and the minimum below then trims what runs past the far edges.
  if (origin.x < 0) {
    size.cx += origin.x;
    origin.x = 0;
  }
  if (origin.y < 0) {
    size.cy += origin.y;
    origin.y = 0;
  }
  size.cx = std::min(size.cx, source->sizlBitmap.cx - origin.x);
  size.cy = std::min(size.cy, source->sizlBitmap.cy - origin.y);
  POINTL maskAt = maskOrigin ? *maskOrigin : POINTL{0, 0};
  maskAt.x = std::max<LONG>(maskAt.x, 0);
  maskAt.y = std::max<LONG>(maskAt.y, 0);

  // The pixel test is the costly part and comes last, after the cheap conditions and with the
  // trimmed size, which must not be empty.
  const BOOL blackWhite = mode == 2 && (rop == 0xB8 || rop == 0xE2) && brush && brush->iSolidColor != 0xFFFFFFFF &&
                          size.cx > 0 && size.cy > 0 &&
                          Image_IsBlackWhite(source, &size, &origin, xlate, brush, brushOrigin, mode, rop);
  if (Vprint_SetRop(vp, mode, LONG(rop)) != 0) return FALSE;
  if (rop == 0x88 && Xlate_InvertsSingle(xlate, rop)) CmdBnd_SetRasterMode(jd, 'n', 'o');
  if (brush && !Brush_Apply(pdev, BRUSH_FILL, brushOrigin, brush, nullptr)) return FALSE;
  if (ColorCnv_EngineFormat(static_cast<COLORCONV*>(pdev->colorConv)) != 4 &&
      !Clip_Track(pdev, clip, nullptr, targetRect, nullptr))
    return FALSE;
  IMAGERECORD* record = Image_Record(jd);
  const LONG tw = std::abs(targetRect->right - targetRect->left), th = std::abs(targetRect->bottom - targetRect->top);
  // Source pixels per target pixel: 300 over 600 gives 0.5. A target of zero width or height gets
  // 1 and avoids the division.
  record->scaleX = tw ? float(size.cx) / float(tw) : 1.0f;
  record->scaleY = th ? float(size.cy) / float(th) : 1.0f;

  if (jd->blitState != BLIT_CAPTURED) {
    if (size.cx <= 0 || size.cy <= 0) return TRUE;  // nothing of the source is on the bitmap
    BOOL ok = Draw_TwoPlanes(jd) ? Image_OutTwoPlane(pdev, source, mask, &size, &origin, &maskAt, targetRect, xlate, 0, clip, record)
                            : Image_Out(pdev, source, mask, &size, &origin, &maskAt, targetRect, xlate, 0, clip, record, rop);
    return ok ? TRUE : FALSE;
  }
  // Composition of the captured planes.
  if (Draw_TwoPlanes(jd)) {
    // Both planes are inverted together, and the state records it; DrvBitBlt sets it back to idle
    // at its end.
    if (Xlate_InvertsTwoPlane(xlate, rop)) {
      InvertPlane(jd->planeBuffers[0], record->planeBytes);
      InvertPlane(jd->planeBuffers[1], record->planeBytes);
      jd->blitState = BLIT_PLANES_INVERTED;
    }
  } else if (page->densityMode ? Xlate_InvertsDensity(xlate, rop) : Xlate_InvertsSingle(xlate, rop)) {
    // densityMode chooses which of the two table rules applies to the single plane.
    InvertPlane(jd->planeBuffers[0], record->planeBytes);
  }
  const LONG gray = CmdBnd_State(page, CMDBND_GRAY_LEVEL);
  // Black and white source without the low flag: one put is enough. At gray level 255 the raster
  // mode is first adjusted where the current polarity and operation are inverted with XOR, or not
  // inverted with OR.
  if (blackWhite && !(page->sourceFlags & 1)) {
    if (gray == 255) {
      const LONG polarity = CmdBnd_State(page, CMDBND_POLARITY), op = CmdBnd_State(page, CMDBND_RASTER_OP);
      const bool inverted = polarity == 2;
      if (inverted && op == CMDBND_XOR) CmdBnd_SetRasterMode(jd, 'n', 'a');
      else if (!inverted && (op == CMDBND_OR)) CmdBnd_SetRasterMode(jd, 'i', 'a');
    }
    return Blt_PutCaptured(pdev, targetRect, clip);
  }
  const bool colourPlane = Draw_TwoPlanes(jd) && page->judgedColor;
  // With a judged colour page on two planes the colour plane's halftone setting decides, otherwise
  // the number of halftone grays; a gray level of 0 rules halftone out.
  const bool halftone = gray != 0 && (colourPlane ? (page->colorPlaneHalftone == 1 || page->colorPlaneHalftone == 3)
                                                  : page->halftoneGrays != 0);
  if (blackWhite && (page->sourceFlags & 1) && halftone) {
    // Clear under the image, draw it, then put the mask again.
    DrawingState state;
    state.save(*page);
    // The first pass overwrites the planes, so copies are made before anything is drawn. XOR with
    // the same mask twice restores a pixel, so what the middle pass leaves alone comes out
    // unchanged.
    BYTE *keep0 = nullptr, *keep1 = nullptr;
    if (!Blt_CopyCaptured(pdev, &keep0, &keep1, Draw_TwoPlanes(jd))) return FALSE;
    PutMaskPass(pdev, jd, targetRect, clip);
    state.restore(*page);
    ReplacePlanes(jd, keep0, keep1);
    // The first copies now belong to jd, so a second pair is needed for the pass after this one.
    if (!Blt_CopyCaptured(pdev, &keep0, &keep1, Draw_TwoPlanes(jd))) return FALSE;
    Blt_PutCaptured(pdev, targetRect, clip);
    // Each pass changes the drawing state, so it is restored before the next and once more at the
    // end.
    state.restore(*page);
    ReplacePlanes(jd, keep0, keep1);
    PutMaskPass(pdev, jd, targetRect, clip);
    state.restore(*page);
    return TRUE;
  }
  return Blt_PutCaptured(pdev, targetRect, clip);
}

// Sorts a rop4 into constant fills, no operation, brush fills and source operations. FALSE lets
// DrvBitBlt fall back to the engine, while TRUE also covers cases where nothing had to be drawn.
BOOL Blt_Rop(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* targetRect,
             RECTL* sourceRect, POINTL* sourceOrigin, POINTL* maskOrigin, BRUSHOBJ* brush, POINTL* brushOrigin,
             ULONG rop4) {
  PDEV* pdev = Draw_PdevOf(target);
  JOBDATA* jd = Draw_BandOf(pdev);
  VPRINTCTX* vp = Draw_VprintOf(pdev);
  if (!pdev || !jd || !vp || !targetRect) return FALSE;
  if (pdev->ddiFlags & DDI_DOC_FAILED) return FALSE;
  // TRUE, unlike the failed document above, so the caller takes the call as done and does not try
  // the engine.
  if (pdev->ddiFlags & DDI_DRAW_NOTHING) return TRUE;
  rop4 &= 0xFFFF;
  const SIZEL extent = target->sizlBitmap;
  if (rop4 == 0x0000 || rop4 == 0xFFFF) {
    // When the rectangle needs cutting it is intersected with the clip further down, and the clip
    // itself is not tracked.
    const int needs = Rect_NeedsClip(&extent, clip, targetRect);
    Clip_Track(pdev, needs ? nullptr : clip, nullptr, targetRect, nullptr);
    const BYTE in[3] = {BYTE(rop4 ? 0xFF : 0), BYTE(rop4 ? 0xFF : 0), BYTE(rop4 ? 0xFF : 0)};
    BYTE out[3];
    // Black and white pass through the same colour conversion as pixels, so a converted result
    // that is no longer gray is set as a colour.
    if (!Color_ConvertPixels(pdev, pdev->colorJudgeResult, static_cast<COLORCONV*>(pdev->colorConv), in, 1, 1, out))
      return FALSE;
    const bool gray = out[0] == out[1] && out[1] == out[2];
    Vprint_SetSolidColor(vp, 0, gray ? 3 : 4, out);
    Vprint_SetRop(vp, 1, 13);
    RECTL r = *targetRect;
    if (needs) Rect_IntersectClip(clip, &r, targetRect);
    RECTL n;
    Rect_Normalize(&n, r.left, r.top, r.right, r.bottom);
    // Only a full-surface rectangle is cut above; any other goes through the
    // clip's rectangles, else it would paint outside the clip.
    if (IsClipped(clip) && !needs) FillRect(jd, clip, n);
    else Vprint_FillRect(vp, &n);
    return TRUE;
  }
  // 0xAA keeps the destination, so for foreground and background alike nothing is left to draw.
  if (rop4 == 0xAAAA) return TRUE;
  if (Rop_IsNoSource(rop4)) {
    const int needs = Rect_NeedsClip(&extent, clip, targetRect);
    // The operation is passed by address, so the test for 0xF0F0 below sees the value as it stands
    // after the brush is applied.
    if (!Brush_Apply(pdev, BRUSH_FILL, brushOrigin, brush, &rop4)) return FALSE;
    RECTL r = *targetRect;
    if (needs) Rect_IntersectClip(clip, &r, targetRect);
    if (rop4 == 0xF0F0 && IsPatternBrush(brush))
      return EngBitBlt(target, source, mask, clip, xlate, targetRect, sourceOrigin, maskOrigin, brush, brushOrigin,
                       rop4);
    RECTL n;
    Rect_Normalize(&n, r.left, r.top, r.right, r.bottom);
    // An empty width ends here; an empty height is caught in FillRect.
    if (n.right == n.left) return TRUE;
    // The area is saved before FillRect draws, and the state marks the fill as XOR. Both last just
    // for this fill and are undone after it.
    if (IsClipped(clip) && CmdBnd_State(&jd->pageInfo, CMDBND_RASTER_OP) == CMDBND_XOR) {
      const POINTL topLeft{n.left, n.top}, bottomRight{n.right, n.bottom};
      CmdBnd_SaveArea(jd, &topLeft, &bottomRight);
      jd->blitState = BLIT_XOR_FILL;
    }
    FillRect(jd, clip, n);
    // Pattern and background are reset so that the next operation does not inherit them.
    CmdBnd_SetPatternKind(jd, 0);
    CmdBnd_ClearBackground(jd);
    if (jd->blitState == BLIT_XOR_FILL) {
      CmdBnd_FreeSavedArea(jd);
      jd->blitState = BLIT_IDLE;
    }
    return TRUE;
  }
  // A source operation.
  if (!source) return FALSE;
  CmdBnd_SetSolidColor(jd, 0, 0, 0);
  // For a plain copy of a 1-bit source the solid colour is the numerically smaller of the first
  // two entries: from 0xFFFFFF and 0x0000FF it takes 0x0000FF.
  if ((rop4 & 0xFF) == 0xCC && source->iBitmapFormat == BMF_1BPP && HasTable(xlate) && xlate->cEntries >= 2) {
    const ULONG c = std::min(xlate->pulXlate[0], xlate->pulXlate[1]);
    CmdBnd_SetSolidColor(jd, BYTE(c >> 16), BYTE(c >> 8), BYTE(c));
  }
  LONG mode = 2;
  ULONG rop = rop4 & 0xFF;
  // The mask matters only if foreground and background differ. 0xCCAA with a mask and its origin
  // keeps both bytes in mode 3; 0xCCCC becomes mode 2 with 0xCC and drops the mask.
  if ((rop4 >> 8) != (rop4 & 0xFF) && mask && maskOrigin) {
    mode = 3;
    rop = rop4;
  } else {
    mask = nullptr;
    maskOrigin = nullptr;
  }
  const RECTL& sr = sourceRect ? *sourceRect : *targetRect;
  // Absolute values, as a mirrored rectangle has its edges the other way round.
  const SIZEL size{std::abs(sr.right - sr.left), std::abs(sr.bottom - sr.top)};
  const LONG bits = LONG(Bpp_FromFormat(source->iBitmapFormat));
  CmpImage_PrepareColour(static_cast<COLORCONV*>(pdev->colorConv), static_cast<IMAGELINK*>(pdev->imageLink),
                         &pdev->settings, pdev, source, size.cx, size.cy, bits, bits <= 8 ? 11 : 4, rop, mode);
  return Blt_DrawSource(pdev, clip, source, mask, &size, sourceOrigin, maskOrigin, targetRect, xlate, brush,
                        brushOrigin, mode, rop);
}

// Operations without a source go straight to Blt_Rop. For the others EngStretchBlt runs first in
// the capturing state, then Blt_Rop composes the planes. Every path past the argument checks ends
// in the shared cleanup.
BOOL DrvBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* targetRect,
               POINTL* sourceOrigin, POINTL* maskOrigin, BRUSHOBJ* brush, POINTL* brushOrigin, ULONG rop4) {
  if (!target || !targetRect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PDEV* pdev = Draw_PdevOf(target);
  JOBDATA* jd = Draw_BandOf(pdev);
  if (!jd) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool two = Draw_TwoPlanes(jd);
  BOOL result;
  if (Rop_IsNoSource(rop4)) {
    result = Blt_Rop(target, source, mask, clip, xlate, targetRect, targetRect, sourceOrigin, maskOrigin, brush,
                     brushOrigin, rop4);
    // The engine is tried after a failure only if this setting allows it; otherwise FALSE goes
    // back to the caller.
    if (!result && cCom_IsNotDmFlag1348(pdev))
      result = EngBitBlt(target, source, mask, clip, xlate, targetRect, sourceOrigin, maskOrigin, brush, brushOrigin,
                         rop4);
  } else {
    const POINTL at = sourceOrigin ? *sourceOrigin : POINTL{0, 0};
    // Same size as the target, so the stretch runs at one to one.
    RECTL sourceRect{at.x, at.y, at.x + (targetRect->right - targetRect->left),
                     at.y + (targetRect->bottom - targetRect->top)};
    // The mask stays only when the foreground byte is 0xAA: 0xCCAA keeps it, 0xAACC does not.
    if ((rop4 & 0xFF) != 0xAA) {
      mask = nullptr;
      maskOrigin = nullptr;
    }
    // Set before EngStretchBlt runs; only its success moves on to BLIT_CAPTURED, the state in
    // which Blt_DrawSource composes planes.
    jd->blitState = BLIT_CAPTURING;
    POINTL zero{0, 0};
    // Redirects the local pointer, so the caller's point is not changed.
    if ((rop4 & 0xFFFF) == 0x6666 && brushOrigin) brushOrigin = &zero;
    if (two) {
      // For a 1-bit source painted through a brush with 0xB8B8, the brush colour chooses the
      // plane: 2 for the colour plane, 1 for the other. 0 means no choice and is put back at the
      // end.
      uint32_t plane = 0;
      if (source && source->iBitmapFormat == BMF_1BPP && brush && (rop4 & 0xFFFF) == 0xB8B8)
        plane = CmdBnd_IsColorPlaneColor(jd, RedLow(brush->iSolidColor)) ? 2 : 1;
      jd->pageInfo.work3508 = plane;
    }
    COLORADJUSTMENT ca = Blt_ColorAdjustment();
    POINTL halftoneOrigin = brushOrigin ? *brushOrigin : zero;
    if (!EngStretchBlt(target, source, mask, clip, xlate, &ca, &halftoneOrigin, targetRect, &sourceRect, maskOrigin,
                       HALFTONE)) {
      // Without a capture there is nothing to compose, so the engine draws directly, and an error
      // is noted only if that fails too.
      result = EngBitBlt(target, source, mask, clip, xlate, targetRect, sourceOrigin, maskOrigin, brush, brushOrigin,
                         rop4);
      if (!result) PrintErr_NoteError(PRINTERR_IMAGE_TRANSFER);
    } else {
      jd->blitState = BLIT_CAPTURED;
      result = Blt_Rop(target, source, mask, clip, xlate, targetRect, &sourceRect, sourceOrigin, maskOrigin, brush,
                       brushOrigin, rop4);
      if (!result && cCom_IsNotDmFlag1348(pdev))
        result = EngBitBlt(target, source, mask, clip, xlate, targetRect, sourceOrigin, maskOrigin, brush,
                           brushOrigin, rop4);
    }
  }
  // Releases the clip points and planes and returns to idle, so a later call does not take old
  // planes for its own.
  CmdBnd_FreeClipPoints(pdev);
  jd->blitState = BLIT_IDLE;
  Image_FreePlanes(jd);
  if (two) jd->pageInfo.work3508 = 0;
  return result;
}

// Sends some copies through the driver's own path and hands the rest to EngStretchBlt at one to
// one.
BOOL DrvCopyBits(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* targetRect,
                 POINTL* sourceOrigin) {
  PDEV* pdev = Draw_PdevOf(target);
  JOBDATA* jd = Draw_BandOf(pdev);
  if (!pdev || !jd) return TRUE;
  if (!source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool twoColour = cCom_IsTzmmrOutput(pdev) && !cCom_IsDmFlag1340(pdev);
  const ULONG bits = Bpp_FromFormat(source->iBitmapFormat);
  const bool density = jd->pageInfo.densityMode != 0;
  // Looks at the first two entries only, the ones a 1-bit source can use.
  const bool whiteEntry = HasTable(xlate) && ((xlate->pulXlate[0] & 0xFFFFFF) == 0xFFFFFF ||
                                              (xlate->cEntries >= 2 && (xlate->pulXlate[1] & 0xFFFFFF) == 0xFFFFFF));
  // The driver's own path takes 24-bit sources in two-colour or density output, and 1-bit sources
  // with a white entry when neither applies.
  const bool own = (twoColour && bits == 24) || (!twoColour && bits == 1 && whiteEntry && !density) ||
                   (!twoColour && density && bits == 24);
  if (own) {
    if (!targetRect) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // A source that is not a bitmap has no pixels to read here, so the target rectangle is erased
    // instead.
    if (source->iType != STYPE_BITMAP) return EngEraseSurface(target, targetRect, 0xFFFFFFFF);
    if (target->iType != STYPE_DEVICE) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // The capturing state is not set here, so Blt_DrawSource sends the source itself and does not
    // compose planes.
    const BOOL result = Blt_Rop(target, source, nullptr, clip, xlate, targetRect, targetRect, sourceOrigin, nullptr,
                                nullptr, nullptr, 0xCCCC);
    CmdBnd_FreeClipPoints(pdev);
    return result;
  }
  if (!targetRect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const POINTL at = sourceOrigin ? *sourceOrigin : POINTL{0, 0};
  RECTL dest = *targetRect;
  RECTL sourceRect{at.x, at.y, at.x + (dest.right - dest.left), at.y + (dest.bottom - dest.top)};
  // Cuts source and target by the same amount to stay at one to one: origin 20 and a target 90
  // wide reach 110 on a bitmap 100 wide, so both lose 10.
  if (sourceRect.right > source->sizlBitmap.cx) {
    dest.right -= sourceRect.right - source->sizlBitmap.cx;
    sourceRect.right = source->sizlBitmap.cx;
  }
  if (sourceRect.bottom > source->sizlBitmap.cy) {
    dest.bottom -= sourceRect.bottom - source->sizlBitmap.cy;
    sourceRect.bottom = source->sizlBitmap.cy;
  }
  COLORADJUSTMENT ca = Blt_ColorAdjustment();
  POINTL zero{0, 0};
  return EngStretchBlt(target, source, nullptr, clip, xlate, &ca, &zero, &dest, &sourceRect, nullptr, HALFTONE);
}

BOOL DrvStretchBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                   COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, RECTL* targetRect, RECTL* sourceRect,
                   POINTL* maskOrigin, ULONG mode) {
  if (!target || !sourceRect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PDEV* pdev = Draw_PdevOf(target);
  // With the flag set, HALFTONE is replaced by a mode that suits the source depth and other modes
  // pass unchanged. Without the flag, or without a device, the mode becomes HALFTONE.
  if (pdev && cCom_IsDmFlag1346(pdev) && mode == HALFTONE)
    mode = source && source->iBitmapFormat == BMF_1BPP ? BLACKONWHITE : COLORONCOLOR;
  else if (!pdev || !cCom_IsDmFlag1346(pdev))
    mode = HALFTONE;
  const BOOL result =
      EngStretchBlt(target, source, mask, clip, xlate, adjustment, halftoneOrigin, targetRect, sourceRect, maskOrigin, mode);
  if (!result) PrintErr_NoteError(PRINTERR_IMAGE_TRANSFER);
  return result;
}

BOOL DrvStretchBltROP(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                      COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin, RECTL* targetRect, RECTL* sourceRect,
                      POINTL* maskOrigin, ULONG, BRUSHOBJ*, DWORD) {
  if (!target || !sourceRect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The stretch mode is fixed to HALFTONE here, without the flag test of DrvStretchBlt.
  return EngStretchBlt(target, source, mask, clip, xlate, adjustment, halftoneOrigin, targetRect, sourceRect, maskOrigin,
                       HALFTONE);
}
