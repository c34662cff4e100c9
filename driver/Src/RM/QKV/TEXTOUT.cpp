// Text on the banding surface: the engine's glyph bitmaps go into the band
// row by row through the clip, in the colour the brush and the colour
// conversion give.
#include "TEXTOUT.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Cmd_Bnd.h"
#include "DrvEntries.h"
#include "Enable.h"
#include "JOBDATA.h"
#include "PATFILL.h"
#include "TzDmItem.h"
#include "DrawTarget.h"
#include "VPRINT.h"
#include "cCom.h"

namespace {

// White is the one nonzero colour that is drawn in a single pass and that Text_Draw never replaces
// by black.
constexpr DWORD kWhite = 0xFFFFFF;
constexpr WORD kGlyphModeItem = 292;

// a * b / c rounded half away from zero.
LONG ScaleRounded(LONG a, LONG b, LONG c) {
  // The product is taken in 64 bits so that it cannot overflow, and half of c is added away from
  // zero before the division truncates; c must be positive. 130 * 72 / 600 gives (9360 + 300) /
  // 600 = 16.
  const int64_t p = int64_t(a) * b;
  const int64_t q = (p < 0 ? p - c / 2 : p + c / 2) / c;
  return LONG(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}
// A null or trivial clip counts as unclipped, and PutGlyphBits then writes the bitmap whole.
bool IsClipped(CLIPOBJ* clip) {
  return clip && (clip->iDComplexity == DC_RECT || clip->iDComplexity == DC_COMPLEX);
}
// The band's colour tests take red in the low byte.
DWORD RedLow(DWORD c) { return (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16; }
// A pattern brush has no solid colour: its text is black.
DWORD TextColor(const BRUSHOBJ* brush) {
  // The test for 0xFFFFFFFF comes before the mask; masked first, that value would read as white.
  return brush->iSolidColor == 0xFFFFFFFF ? 0 : brush->iSolidColor & 0xFFFFFF;
}

// Asks the engine for a single glyph, so 1 is the only success count. The bitmap is the engine's
// memory and is not freed here.
const GLYPHBITS* FetchBits(FONTOBJ* font, HGLYPH glyph) {
  GLYPHDATA* data = nullptr;
  if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &glyph, reinterpret_cast<PVOID*>(&data)) != 1 || !data)
    return nullptr;
  return data->gdf.pgb;
}

// Sets the item to 1 in the job's settings, under its presented type if that is nonzero and its
// plain type otherwise. Without a row for the item the settings stay as they are.
void SetGlyphMode(PDEV* pdev) {
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  if (TzDM_FindItem(kGlyphModeItem, &row, &kind) != 0 || !row) return;
  CdmDdm_SetItemTyped(&pdev->settings, pdev->printerData, kGlyphModeItem, row->presented ? row->presented : row->type,
                      1);
}

// Draws positions with the raster mode already set; twice for a colour
// that is neither black nor white: knocked out, then inked.
BOOL DrawInModes(PDEV* pdev, JOBDATA* jd, DWORD color, BRUSHOBJ* brush, ULONG count, GLYPHPOS* positions,
                 FONTOBJ* font, STROBJ* text, const WCHAR* characters, ULONG mix, CLIPOBJ* clip) {
  // Black and white use the mode Text_Draw set beforehand. For another colour both modes are set
  // here each time, because the previous batch of the same string left the second one active.
  if (color == 0 || color == kWhite)
    return Text_DrawRun(pdev, brush, count, positions, font, text, characters, mix, clip);
  CmdBnd_SetRasterMode(jd, 'i', 'a');
  if (!Text_DrawRun(pdev, brush, count, positions, font, text, characters, mix, clip)) return FALSE;
  CmdBnd_SetRasterMode(jd, 'n', 'o');
  return Text_DrawRun(pdev, brush, count, positions, font, text, characters, mix, clip);
}

}  // namespace

// Adding 21 and clearing the low two bits equals adding 18 and rounding up to a multiple of 4: 10
// x 12 pixels take 2 * 12 = 24 bytes, and 45 becomes 44. Negative dimensions count as 0, and the
// 64-bit sum is capped before it is narrowed.
DWORD Text_GlyphPoolSize(LONG width, LONG height) {
  const uint64_t bytes = uint64_t((std::max<LONG>(width, 0) + 7) / 8) * uint64_t(std::max<LONG>(height, 0)) + 21;
  return DWORD(std::min<uint64_t>(bytes, 0xFFFFFFFFu) & ~uint64_t(3));
}

BOOL Text_ConvertColor(PDEV* pdev, DWORD color, BYTE* output, LONG outputKind) {
  if (!pdev || !output) return FALSE;
  // The low byte of color comes first: 0xFF8000 becomes 00, 80, FF.
  const BYTE bgr[3] = {BYTE(color), BYTE(color >> 8), BYTE(color >> 16)};
  BYTE converted[3];
  if (!Color_ConvertPixels(pdev, pdev->colorJudgeResult, static_cast<COLORCONV*>(pdev->colorConv), bgr, 1, 1,
                           converted))
    return FALSE;
  // Only kind 3 writes a single byte; with another kind the output needs room for three.
  if (outputKind == 3) {
    output[0] = BYTE(CmdBnd_Luminance(converted[2], converted[1], converted[0]));
  } else {
    std::copy(converted, converted + 3, output);
  }
  return TRUE;
}

BOOL Text_Opaque(PDEV* pdev, RECTL* opaqueRect, BRUSHOBJ* brush, POINTL* brushOrigin, ULONG mix) {
  VPRINTCTX* vp = Draw_VprintOf(pdev);
  if (!vp || !opaqueRect || !brush) return FALSE;
  const ULONG rop = Rop_FromMix(mix);
  // The fill below receives only the rectangle, so the brush and the raster operation have to be
  // in effect before it.
  if (!Brush_Apply(pdev, BRUSH_FILL, brushOrigin, brush, &rop)) return FALSE;
  RECTL r;
  Rect_Normalize(&r, opaqueRect->left, opaqueRect->top, opaqueRect->right, opaqueRect->bottom);
  return Vprint_FillRect(vp, &r) == 0;
}

BOOL Text_Extra(PDEV* pdev, RECTL* rects, BRUSHOBJ* brush, POINTL* brushOrigin, ULONG mix) {
  VPRINTCTX* vp = Draw_VprintOf(pdev);
  if (!vp || !rects || !brush) return FALSE;
  const ULONG rop = Rop_FromMix(mix);
  if (!Brush_Apply(pdev, BRUSH_FILL, brushOrigin, brush, &rop)) return FALSE;
  // No count comes with the list, so the all-zero rectangle must be there to end it; one nonzero
  // edge is enough to keep the loop going. The brush applied above serves the whole list.
  for (const RECTL* r = rects; r->left || r->top || r->right || r->bottom; ++r) {
    RECTL n;
    Rect_Normalize(&n, r->left, r->top, r->right, r->bottom);
    if (Vprint_FillRect(vp, &n) != 0) return FALSE;
  }
  return TRUE;
}

namespace {

// One glyph's bitmap into the band at its position, through the clip.
BOOL PutGlyphBits(PDEV* pdev, const GLYPHBITS* bits, const GLYPHPOS* position, CLIPOBJ* clip) {
  JOBDATA* jd = Draw_BandOf(pdev);
  if (!jd) return FALSE;
  const LONG width = bits->sizlBitmap.cx, height = bits->sizlBitmap.cy;
  if (width <= 0 || height <= 0) return TRUE;  // a blank
  const LONG stride = (width + 7) / 8;
  // The origin is the offset from the glyph's position to its bitmap's upper left corner: y 100
  // with an origin of -20 puts the first row at 80.
  const LONG left = position->ptl.x + bits->ptlOrigin.x, top = position->ptl.y + bits->ptlOrigin.y;
  auto row = [&](LONG y) { return bits->aj + size_t(y - top) * size_t(stride); };
  if (!IsClipped(clip)) {
    CmdBnd_PutRows(jd, left, top, width, height, bits->aj, stride, 0);
    return TRUE;
  }
  const RECTL glyph{left, top, left + width, top + height};
  // Laid out like the engine's ENUMRECTS, a count followed by rectangles, because CLIPOBJ_bEnum
  // fills it as raw memory.
  struct {
    ULONG c;
    RECTL arcl[TEXT_CLIP_BATCH];
  } batch;
  // Started again for each glyph, since the one before has run the enumeration to its end.
  CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, CD_ANY, 0);
  BOOL more;
  do {
    // FALSE marks the last batch, which can still hold rectangles, so the batch is drawn before
    // the result is tested.
    more = CLIPOBJ_bEnum(clip, sizeof batch, reinterpret_cast<ULONG*>(&batch));
    for (ULONG i = 0; i < std::min<ULONG>(batch.c, TEXT_CLIP_BATCH); ++i) {
      const RECTL& c = batch.arcl[i];
      const RECTL cut{std::max(c.left, glyph.left), std::max(c.top, glyph.top), std::min(c.right, glyph.right),
                      std::min(c.bottom, glyph.bottom)};
      if (cut.left >= cut.right || cut.top >= cut.bottom) continue;
      // Rows are cut by starting further down the bitmap: top 80, cut.top 83 and stride 2 start 6
      // bytes in. Columns may begin inside a byte, so left and width stay the glyph's own and
      // cut.left and cut.right bound what is written.
      CmdBnd_PutRowsClipped(jd, left, cut.top, width, cut.bottom - cut.top, row(cut.top), stride, cut.left, cut.right,
                            0);
    }
  } while (more);
  return TRUE;
}

}  // namespace

BOOL Text_PutGlyph(PDEV* pdev, FONTOBJ* font, GLYPHPOS* position, CLIPOBJ* clip) {
  if (!Draw_BandOf(pdev) || !font || !position) return FALSE;
  const GLYPHBITS* bits = FetchBits(font, position->hg);
  if (!bits) return FALSE;
  return PutGlyphBits(pdev, bits, position, clip);
}

// The brush and the mix are not read here: colour and raster mode must be set before the call.
// When a glyph fails, those ahead of it are already in the band.
BOOL Text_DrawRun(PDEV* pdev, BRUSHOBJ*, ULONG glyphCount, GLYPHPOS* positions, FONTOBJ* font, STROBJ* text,
                  const WCHAR* characters, ULONG, CLIPOBJ* clip) {
  VPRINTCTX* vp = Draw_VprintOf(pdev);
  if (!vp || !font || !text || (glyphCount && !positions)) return FALSE;
  std::vector<GLYPHPOS> placed;
  GLYPHPOS* at = positions;
  // Fixed pitch: the engine may fill in the first position only.
  if (!(font->flFontType & FO_TYPE_DEVICE) && glyphCount >= 2 && text->ulCharInc != 0) {
    try {
      // Positions are worked out in a copy, so the engine's array stays unchanged.
      placed.assign(positions, positions + glyphCount);
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    // Each position builds on the one before: from x 100 with an increment of 12 the glyphs stand
    // at 100, 112, 124, or at 100, 88, 76 when reversed.
    const LONG step = (text->flAccel & SO_REVERSED) ? -LONG(text->ulCharInc) : LONG(text->ulCharInc);
    for (ULONG i = 1; i < glyphCount; ++i) {
      placed[i].ptl = placed[i - 1].ptl;
      if (text->flAccel & SO_HORIZONTAL) placed[i].ptl.x += step;
      if (text->flAccel & SO_VERTICAL) placed[i].ptl.y += step;
    }
    at = placed.data();
  }
  if (Vprint_IsPoolOpen(vp)) {
    // Registration goes by character code, so an open pool needs the text; the path without a pool
    // does not.
    if (!characters) return FALSE;
    for (ULONG i = 0; i < glyphCount; ++i) {
      const GLYPHBITS* bits = FetchBits(font, at[i].hg);
      if (!bits) return FALSE;
      const DWORD size = Text_GlyphPoolSize(bits->sizlBitmap.cx, bits->sizlBitmap.cy);
      // A glyph the pool cannot hold (larger than the whole pool at a big
      // size and resolution) is not downloaded: its bits go into the band
      // like any other graphic, so no text is lost whatever the pool.
      Vprint_RegisterGlyph(vp, characters[i], font->iUniq & 0xFFFF, TEXT_GLYPH_KIND, size, 0);
      if (!PutGlyphBits(pdev, bits, &at[i], clip)) return FALSE;
    }
    return TRUE;
  }
  for (ULONG i = 0; i < glyphCount; ++i)
    if (!Text_PutGlyph(pdev, font, &at[i], clip)) return FALSE;
  return TRUE;
}

// The colour is settled first, then the raster operation, solid colour, gray level and raster mode
// are set, and only then are glyphs drawn, because drawing relies on that state.
BOOL Text_Draw(PDEV* pdev, BRUSHOBJ* brush, STROBJ* text, FONTOBJ* font, ULONG mix, CLIPOBJ* clip) {
  VPRINTCTX* vp = Draw_VprintOf(pdev);
  JOBDATA* jd = Draw_BandOf(pdev);
  if (!vp || !jd || !brush || !text || !font) return FALSE;
  const bool colorOutput = cCom_IsColorOutput(pdev) != 0;
  const bool two = Draw_TwoPlanes(jd);
  DWORD color = TextColor(brush);
  // In colour output on one plane, coloured text is black.
  BRUSHOBJ copy = *brush;
  // The change is made in the copy, so the engine's brush keeps its colour.
  if (colorOutput && color != kWhite && !two) {
    color = 0;
    copy.iSolidColor = 0;
  }
  // The low byte of mix is the foreground operation, the one that applies to the glyphs.
  if (Vprint_SetRop(vp, 1, LONG(mix & 0xFF)) != 0) return FALSE;
  BYTE converted[3];
  if (!Text_ConvertColor(pdev, color, converted, 4)) return FALSE;
  if (Vprint_SetSolidColor(vp, 0, 4, converted) != 0) return FALSE;
  if (colorOutput && two && color != kWhite && !CmdBnd_IsColorPlaneColor(jd, RedLow(color)))
    CmdBnd_SetGrayLevel(jd, 0);
  if (color == 0) {
    CmdBnd_SetRasterMode(jd, 'n', 'o');
  } else {
    CmdBnd_SetRasterMode(jd, 'i', 'a');
  }
  const WCHAR* characters = text->pwszOrg;
  if (text->pgp) {
    // One run for the whole string, drawn as a batch would be: a colour
    // drawn with the knock-out alone would leave white text.
    return DrawInModes(pdev, jd, color, &copy, text->cGlyphs, text->pgp, font, text, characters, mix, clip);
  }
  STROBJ_vEnumStart(text);
  BOOL more;
  do {
    ULONG count = 0;
    GLYPHPOS* positions = nullptr;
    more = STROBJ_bEnum(text, &count, &positions);
    // This goes on to the loop's test, so an empty batch does not end the string.
    if (count == 0) continue;
    if (!DrawInModes(pdev, jd, color, &copy, count, positions, font, text, characters, mix, clip)) return FALSE;
    // Keeps the text in step with the next batch, whose glyphs Text_DrawRun counts from 0 again.
    if (characters) characters += count;
  } while (more);
  return TRUE;
}

BOOL Font_HeightInPoints(PDEV* pdev, FONTOBJ* font, LONG* height) {
  if (height) *height = 0;
  if (!pdev || !font || !height) return FALSE;
  XFORMOBJ* xo = FONTOBJ_pxoGetXform(font);
  IFIMETRICS* ifi = FONTOBJ_pifi(font);
  if (!xo || !ifi) return FALSE;
  // A vertical em is sent through the font's transform. XF_LTOFX yields 28.4 fixed point, hence
  // the division by 16, and the hypotenuse keeps the length right for rotated text. An em of 1600
  // such units is 100 pixels, or 12 points at 600 dpi.
  POINTL in{0, ifi->fwdUnitsPerEm}, out{0, 0};
  if (!XFORMOBJ_bApplyXform(xo, XF_LTOFX, 1, &in, &out)) return FALSE;
  const DEVMODEW& dm = pdev->settings.devmode.dm;
  // The print quality can be a negative quality code instead of a resolution; the next test turns
  // that away.
  const LONG resolution = dm.dmYResolution > 0 ? dm.dmYResolution : dm.dmPrintQuality;
  if (resolution <= 0) return FALSE;
  *height = ScaleRounded(IntHypot(out.x, out.y) / 16, 72, resolution);
  return TRUE;
}

BOOL DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, ULONG mix) {
  if (!pso || !pstro || !pfo || !pboFore) return FALSE;
  PDEV* pdev = reinterpret_cast<PDEV*>(pso->dhpdev);
  // The record is checked before anything is written into it.
  if (!pdev || pdev->signature != PDEV_SIGNATURE || pdev->signatureEnd != PDEV_SIGNATURE) return FALSE;
  SetGlyphMode(pdev);
  if (pdev->ddiFlags & DDI_DOC_FAILED) return FALSE;
  // TRUE, so that the engine does not take the skipped drawing as a failure.
  if (pdev->ddiFlags & DDI_DRAW_NOTHING) return TRUE;
  if (!Clip_Track(pdev, pco, nullptr, nullptr, nullptr)) return FALSE;
  // The background goes down before the glyphs, which it would otherwise cover. A failed step
  // skips the later ones, but the clip points are released either way.
  BOOL ok = TRUE;
  if (prclOpaque) ok = Text_Opaque(pdev, prclOpaque, pboOpaque, pptlOrg, mix);
  if (ok) ok = Text_Draw(pdev, pboFore, pstro, pfo, mix, pco);
  if (ok && prclExtra) ok = Text_Extra(pdev, prclExtra, pboFore, pptlOrg, mix);
  CmdBnd_FreeClipPoints(pdev);
  return ok;
}
