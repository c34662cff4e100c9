// Brushes and pattern fills.
#include "PATFILL.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Cmd_Bnd.h"
#include "ColorJud.h"
#include "Enable.h"
#include "JOBDATA.h"
#include "VPRINT.h"
#include "cCom.h"

namespace {

// Tiles of cells 2 to 18: six rows of six bits, leftmost first. Each keeps
// the dots of the one before.
const char* const kTiles[17][6] = {
    {"001000", "000000", "000000", "000001", "000000", "000000"},
    {"001100", "000000", "000000", "100001", "000000", "000000"},
    {"001100", "000000", "000001", "100001", "000000", "001000"},
    {"001100", "000000", "100001", "100001", "000000", "001100"},
    {"001100", "000100", "100001", "100001", "100000", "001100"},
    {"001100", "001100", "100001", "100001", "100001", "001100"},
    {"001100", "001100", "110001", "100001", "100001", "001110"},
    {"001100", "001110", "110001", "100001", "110001", "001110"},
    {"001100", "011110", "110001", "100001", "110011", "001110"},
    {"001100", "011110", "110011", "100001", "110011", "011110"},
    {"001110", "011110", "110011", "110001", "110011", "011110"},
    {"011110", "011110", "110011", "110011", "110011", "011110"},
    {"011110", "011110", "110111", "110011", "110011", "111110"},
    {"011110", "011110", "111111", "110011", "110011", "111111"},
    {"011110", "011111", "111111", "110011", "111011", "111111"},
    {"011110", "111111", "111111", "110011", "111111", "111111"},
    {"111110", "111111", "111111", "110111", "111111", "111111"},
};

// Cells are packed three bytes a row with the leftmost dot in the high bit: row 1, column 10 is
// byte 4, bit 0x20. It can set a dot but not clear one, so the cell has to be zeroed beforehand.
// Column must stay below 24.
void SetBit(BYTE* cell, int row, int column) { cell[row * 3 + column / 8] |= BYTE(0x80 >> (column % 8)); }

VPRINTCTX* VprintOf(PDEV* pdev) { return pdev ? static_cast<VPRINTCTX*>(pdev->vprint) : nullptr; }
// Falls back to the PDEV's own job data when there is no print context, and gives null when there
// is no PDEV either.
JOBDATA* BandOf(PDEV* pdev) {
  VPRINTCTX* vp = VprintOf(pdev);
  return vp ? vp->jobData : (pdev ? pdev->jobData : nullptr);
}

// A colour-table entry (blue, green, red, spare) as a colour with red low.
DWORD EntryColor(const BYTE* entry) { return DWORD(entry[2]) | DWORD(entry[1]) << 8 | DWORD(entry[0]) << 16; }

// Converts one colour (blue, green, red) into out.
bool ConvertOne(PDEV* pdev, const BYTE* bgr, BYTE* out) {
  // The colour goes through as a 1 x 1 image, so setting a single brush colour also runs the
  // colour judgement when the PDEV has a judge table.
  return Color_ConvertPixels(pdev, pdev ? pdev->colorJudgeResult : nullptr,
                             pdev ? static_cast<COLORCONV*>(pdev->colorConv) : nullptr, bgr, 1, 1, out) != 0;
}

// While a path is stroked in colour output the paths code marks the page
// record (its work field at 3488).
bool StrokedInColor(PDEV* pdev, JOBDATA* band) {
  // Path_Draw sets the mark for a plain stroke, not for a stroke and fill, and clears it again
  // before its own drawing and on its failure exits.
  return band && band->pageInfo.work3488 && cCom_IsColorOutput(pdev) && cCom_IsTzmmrOutput(pdev);
}

// On two planes a pen the judgement keeps off the colour plane (judged as
// converted, as the band will) is drawn full black rather than screened:
// thin coloured lines would break up otherwise. A pure white pen stays
// white unless item 463 asks for it too.
void ForceBlackPen(PDEV* pdev, JOBDATA* band, DWORD pen) {
  // The test reads the page's judged colour, so this has to follow Brush_SetSolidColor, as it does
  // in Brush_Apply.
  if (CmdBnd_IsColorPlaneColor(band, band->pageInfo.judgedColor)) return;
  // White is tested on the pen's colour as the caller gave it, before conversion.
  if (pen == 0xFFFFFF && !cCom_GetDmItem463(pdev)) return;
  CmdBnd_SetGrayLevel(band, 0);
}

}  // namespace

// The weights add up to 1000, so white gives exactly 1000 and pure red gives 255 * 300 / 255 =
// 300. The top byte of the colour is ignored and the division rounds down.
LONG Pattern_GrayValue(DWORD color) {
  const LONG red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
  return (red * 300 + green * 590 + blue * 110) / 255;
}

// Results are 0 and 2 to 20. A gray of 0 to 99 comes out as the solid black cell, 100 is the first
// to get a tile, and full white alone reaches 20.
LONG Pattern_CellIndex(DWORD color) {
  const LONG index = Pattern_GrayValue(color) / 50;
  return index == 1 ? 0 : index;
}

// Index 0 or 1 is all black, 20 and above all white, and the steps between get whiter. Both repeat
// sizes used, 6 and 12, divide 24, so cells laid side by side join without a seam.
void Pattern_DensityCell(LONG index, BYTE* out) {
  if (!out) return;
  std::memset(out, 0, DENSITY_CELL_BYTES);
  if (index <= 1) return;
  if (index >= DENSITY_CELLS - 1) {
    std::memset(out, 0xFF, DENSITY_CELL_BYTES);
  } else if (index == 19) {
    // Two black dots in each 12 x 12 block, 8 of the 576 dots in all. That is lighter than cell
    // 18, whose 6 x 6 tile still has two black dots in 36.
    for (int row = 0; row < 24; ++row)
      for (int column = 0; column < 24; ++column)
        if (!((row % 12 == 3 && column % 12 == 8) || (row % 12 == 9 && column % 12 == 2))) SetBit(out, row, column);
  } else {
    // Indexes 2 to 18 map to tiles 0 to 16; the branches above keep any other index away from the
    // table.
    const char* const* tile = kTiles[index - 2];
    for (int row = 0; row < 24; ++row)
      for (int column = 0; column < 24; ++column)
        if (tile[row % 6][column % 6] == '1') SetBit(out, row, column);
  }
}

void Pattern_ComposeCell(BYTE* area, DWORD foreground, DWORD background) {
  if (!area) return;
  BYTE pattern[8], fore[DENSITY_CELL_BYTES], back[DENSITY_CELL_BYTES];
  // The pattern is copied out first because the finished cell is written over the same bytes.
  std::memcpy(pattern, area, sizeof pattern);
  Pattern_DensityCell(Pattern_CellIndex(foreground), fore);
  Pattern_DensityCell(Pattern_CellIndex(background), back);
  for (int row = 0; row < 24; ++row)
    for (int b = 0; b < 3; ++b) {
      // The 8 x 8 pattern repeats three times across and three times down. With a pattern byte of
      // 0xF0, black in front and white behind, each of the row's three bytes becomes 0xF0.
      const BYTE mask = pattern[row % 8];
      const int at = row * 3 + b;
      area[at] = BYTE((fore[at] & ~mask) | (back[at] & mask));
    }
}

void Pattern_ComposeTwoPlaneCell(BYTE* area, DWORD foreground, DWORD background) {
  if (!area) return;
  (void)background;
  // White on white would give a uniform cell and lose the pattern, so a white foreground is drawn
  // as black against white and is left uninverted. The mask drops the colour's top byte.
  if ((foreground & 0xFFFFFF) == 0xFFFFFF) {
    Pattern_ComposeCell(area, 0, 0xFFFFFF);
    return;
  }
  Pattern_ComposeCell(area, foreground, 0xFFFFFF);
  // After this a set bit is a dot to be drawn: a black foreground with pattern byte 0xF0 composes
  // to 0xF0 and ends as 0x0F. The background colour plays no part in either case.
  for (int i = 0; i < DENSITY_CELL_BYTES; ++i) area[i] = BYTE(~area[i]);
}

void Pattern_BitsFromBgr(const BYTE* bgr, LONG width, LONG height, BYTE* bits) {
  if (!bgr || !bits || width <= 0 || height <= 0) return;
  const LONG rowBytes = (width + 7) / 8;
  for (LONG y = 0; y < height; ++y) {
    BYTE* row = bits + size_t(y) * rowBytes;
    std::memset(row, 0, rowBytes);
    for (LONG x = 0; x < width; ++x) {
      const BYTE* p = bgr + (size_t(y) * width + x) * 3;
      const DWORD color = DWORD(p[2]) | DWORD(p[1]) << 8 | DWORD(p[0]) << 16;
      // The limit is a gray value of 549. An even gray of 140 gives 549 and sets the bit; 141
      // gives 552, index 11, and leaves it clear.
      if (Pattern_GrayValue(color) / 50 <= 10) row[x / 8] |= BYTE(0x80 >> (x % 8));
    }
    // A pattern narrower than its last byte repeats its leading pixels there.
    const LONG spare = rowBytes * 8 - width;
    // For width 12 the row has two bytes and four spare bits, which take the first four pixels by
    // a shift of 4. A one-byte row keeps its spare bits clear.
    if (spare && rowBytes > 1) row[rowBytes - 1] |= BYTE(row[0] >> (8 - spare));
  }
}

int Color_ConvertPixels(PDEV* pdev, void* judgeTable, COLORCONV* conv, const BYTE* pixels, LONG width, LONG height,
                        BYTE* output) {
  if (!pixels || !output || width <= 0 || height <= 0) return 0;
  // Judging runs on the pixels as given, so it has to come before the conversion, which may write
  // over them. Its outcome does not affect the return value.
  if (judgeTable && pdev)
    ColorJud_JudgeImage(static_cast<LONG*>(judgeTable), &pdev->usedColors, pdev, pixels, DWORD(width), DWORD(height),
                        nullptr, 0, COLORJUD_KIND_24BIT, 24);
  if (!conv) {
    // Without a converter the pixels pass unchanged; memmove allows output and input to be the
    // same buffer.
    std::memmove(output, pixels, size_t(width) * size_t(height) * 3);
    return 1;
  }
  return ColorCnv_ConvertColor(conv, judgeTable, pdev, nullptr, pixels, output, width, height, 0, 1, TRUE) == 1 ? 1
                                                                                                                  : 0;
}

BOOL Brush_SetSolidColor(PDEV* pdev, LONG, const BYTE* color) {
  VPRINTCTX* vp = VprintOf(pdev);
  BYTE converted[3];
  if (!vp || !color || !ConvertOne(pdev, color, converted)) return FALSE;
  // The Vprint calls return 0 for success, which is turned into TRUE here.
  return Vprint_SetSolidColor(vp, 0, 4, converted) == 0;
}

// Sets the colour behind the hatch lines: Brush_Apply passes colour table entry 0 here and entry 1
// to Brush_SetHatchKind.
BOOL Brush_SetHatchPen(PDEV* pdev, const void* colorEntry, LONG, const ULONG* rop) {
  VPRINTCTX* vp = VprintOf(pdev);
  if (!vp || !colorEntry) return FALSE;
  // A transparent background (R2_NOP) leaves the page: white with OR.
  if (rop && ((Mix_FromRop(*rop) >> 8) & 0xFF) == 11) return Vprint_SetBackgroundColor(vp, 0, 4, 2, nullptr) == 0;
  BYTE converted[3];
  if (!ConvertOne(pdev, static_cast<const BYTE*>(colorEntry), converted)) return FALSE;
  return Vprint_SetBackgroundColor(vp, 0, 4, 1, converted) == 0;
}

BOOL Brush_SetHatchKind(PDEV* pdev, const void* colorEntry, LONG, LONG hatchIndex, POINTL*) {
  if (!VprintOf(pdev) || !colorEntry || hatchIndex < 0 || hatchIndex > 5) return FALSE;
  BYTE converted[3];
  if (!ConvertOne(pdev, static_cast<const BYTE*>(colorEntry), converted)) return FALSE;
  // Hatch indexes 0 to 5 become band kinds 2 to 7, clear of the mono kind 1 and the colour kind
  // 12.
  CmdBnd_SetPatternKind(BandOf(pdev), PATTERN_HATCH_FIRST + hatchIndex);
  return TRUE;
}

// Repacks the brush's rows, padded to four bytes, into rows of whole bytes, top row first. An 8 x
// 8 brush thus fills exactly the first 8 bytes, where Pattern_ComposeCell expects its pattern.
BOOL Brush_LoadMonoPattern(PDEV* pdev, REALIZEDBRUSH* brush) {
  VPRINTCTX* vp = VprintOf(pdev);
  if (!vp || !brush || brush->width <= 0 || brush->height <= 0) return FALSE;
  const LONG rowBytes = (brush->width + 7) / 8;
  const LONG stride = ((brush->width + 31) / 32) * 4;
  const BYTE* rows = RealizedBrush_Bits(brush);
  BRUSHSTATE& b = vp->brush;
  std::memset(b.patternArea, 0, sizeof b.patternArea);
  size_t at = 0;
  for (LONG y = 0; y < brush->height && at < sizeof b.patternArea; ++y) {
    // Flag bit 0 means the top row is stored first. Otherwise the rows are bottom up, and for
    // height 8 the first row copied is row 7.
    const LONG from = (brush->flags & 1) ? y : brush->height - 1 - y;
    // A pattern larger than the area is cut at its end, possibly in the middle of a row.
    const size_t n = std::min(size_t(rowBytes), sizeof b.patternArea - at);
    std::memcpy(b.patternArea + at, rows + size_t(from) * stride, n);
    at += n;
  }
  b.patternWidth = brush->width;
  b.patternHeight = brush->height;
  return TRUE;
}

BOOL Brush_ApplyMonoPattern(PDEV* pdev, const void* colorTable, DWORD foreground, DWORD background, LONG,
                            REALIZEDBRUSH* brush, POINTL*) {
  VPRINTCTX* vp = VprintOf(pdev);
  if (!vp || !colorTable || !brush) return FALSE;
  BYTE converted[3];
  if (!ConvertOne(pdev, static_cast<const BYTE*>(colorTable), converted)) return FALSE;
  // Loading must come before composing, which reads the pattern from the area and then replaces
  // it.
  if (!Brush_LoadMonoPattern(pdev, brush)) return FALSE;
  if (cCom_IsTzmmrOutput(pdev)) {
    Pattern_ComposeTwoPlane(vp->jobData, vp->brush.patternArea, foreground, background);
  } else {
    Pattern_Compose(vp->jobData, vp->brush.patternArea, foreground, background);
    // The composed cell has white dots set; inverting makes the set bits the dark dots. The
    // two-plane composer does its own inversion.
    for (int i = 0; i < DENSITY_CELL_BYTES; ++i) vp->brush.patternArea[i] = BYTE(~vp->brush.patternArea[i]);
  }
  CmdBnd_SetPatternKind(vp->jobData, PATTERN_MONO);
  return TRUE;
}

// Called twice: with a null output it stores the byte count in size, then with a buffer of at
// least that size it writes the pixels, top row first and without row padding. An 8 x 8 brush
// needs 192 bytes. A failure part way leaves the output partly written.
BOOL Brush_PatternToBgr(REALIZEDBRUSH* brush, DWORD* size, BYTE* output) {
  if (!brush || !size || brush->width <= 0 || brush->height <= 0) return FALSE;
  LONG bits;
  switch (brush->format) {
    case BMF_4BPP: bits = 4; break;
    case BMF_8BPP: bits = 8; break;
    case BMF_24BPP: bits = 24; break;
    default: return FALSE;
  }
  // The product is taken in 64 bits so that a huge brush is refused instead of wrapping to a small
  // size.
  const uint64_t needed = uint64_t(brush->width) * uint64_t(brush->height) * 3;
  if (needed > 0xFFFFFFFFu) return FALSE;
  if (!output) {
    *size = DWORD(needed);
    return TRUE;
  }
  if (*size < needed) return FALSE;
  const LONG stride = LONG(((uint64_t(brush->width) * bits + 31) / 32) * 4);
  const BYTE* rows = RealizedBrush_Bits(brush);
  const BYTE* table = reinterpret_cast<const BYTE*>(brush) + brush->colorTableOffset;
  for (LONG y = 0; y < brush->height; ++y) {
    const BYTE* row = rows + size_t((brush->flags & 1) ? y : brush->height - 1 - y) * stride;
    for (LONG x = 0; x < brush->width; ++x) {
      BYTE* out = output + (size_t(y) * brush->width + x) * 3;
      if (bits == 24) {
        std::memcpy(out, row + x * 3, 3);
        continue;
      }
      // With 4 bits a pixel, the even pixel is in the high half of the byte.
      const DWORD index = bits == 8 ? row[x] : (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
      // An index past the colour table fails the whole brush, as the table read below has no other
      // bound.
      if (index >= brush->colorCount) return FALSE;
      std::memcpy(out, table + index * 4, 3);
    }
  }
  return TRUE;
}

BOOL Brush_ApplyColorPattern(PDEV* pdev, REALIZEDBRUSH* brush) {
  VPRINTCTX* vp = VprintOf(pdev);
  DWORD size = 0;
  if (!vp || !Brush_PatternToBgr(brush, &size, nullptr)) return FALSE;
  std::vector<BYTE> pixels(size), converted(size);
  if (!Brush_PatternToBgr(brush, &size, pixels.data())) return FALSE;
  if (!Color_ConvertPixels(pdev, pdev->colorJudgeResult, static_cast<COLORCONV*>(pdev->colorConv), pixels.data(),
                           brush->width, brush->height, converted.data()))
    return FALSE;
  BRUSHSTATE& b = vp->brush;
  // The brush state owns its bitmap, which comes from the C allocator and is replaced with each
  // colour pattern. If the allocation fails, both sizes are zeroed so that a null bitmap has no
  // extent.
  std::free(b.bitmap);
  b.bitmap = static_cast<BYTE*>(std::calloc(size_t(brush->height), size_t((brush->width + 7) / 8)));
  b.bitmapWidth = b.bitmap ? brush->width : 0;
  b.bitmapHeight = b.bitmap ? brush->height : 0;
  if (!b.bitmap) return FALSE;
  Pattern_BitsFromBgr(pixels.data(), brush->width, brush->height, b.bitmap);
  if (cCom_IsTzmmrOutput(pdev)) {
    // Picks the numerically smallest colour other than white. Blue is in the high byte and so
    // weighs first: pure red, 0x0000FF, is below 0x010000. An all-white pattern leaves white.
    DWORD darkest = 0xFFFFFF;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
      const DWORD color = DWORD(pixels[i + 2]) | DWORD(pixels[i + 1]) << 8 | DWORD(pixels[i]) << 16;
      if (color != 0xFFFFFF) darkest = std::min(darkest, color);
    }
    CmdBnd_SetPatternColor(vp->jobData, BYTE(darkest), BYTE(darkest >> 8), BYTE(darkest >> 16));
  }
  CmdBnd_SetPatternKind(vp->jobData, PATTERN_COLOR);
  return TRUE;
}

BOOL Pattern_Compose(JOBDATA*, BYTE* outputCell, DWORD foreground, DWORD background) {
  if (!outputCell) return FALSE;
  Pattern_ComposeCell(outputCell, foreground, background);
  return TRUE;
}

BOOL Pattern_ComposeTwoPlane(JOBDATA*, BYTE* outputCell, DWORD foreground, DWORD background) {
  if (!outputCell) return FALSE;
  Pattern_ComposeTwoPlaneCell(outputCell, foreground, background);
  return TRUE;
}

// Each call replaces the band's brush state, which is why a stroke and fill applies its pen again
// after filling. The brush goes one of four ways: solid, hatch, mono pattern or colour pattern. A
// null rop leaves the mix as it was.
BOOL Brush_Apply(PDEV* pdev, LONG use, POINTL* brushOrigin, BRUSHOBJ* brush, const ULONG* rop) {
  VPRINTCTX* vp = VprintOf(pdev);
  if (!brush || !vp) return FALSE;
  JOBDATA* band = vp->jobData;
  // Resets the pattern colour to black first, so that a brush which sets none does not inherit the
  // last one's.
  CmdBnd_SetPatternColor(band, 0, 0, 0);
  // Only a brush with a solid colour is solid: the engine realizes pattern
  // brushes with hatch index 6 too, and their solid colour is -1.
  REALIZEDBRUSH* realized = nullptr;
  DWORD kind = 6;
  const bool solid = brush->iSolidColor != 0xFFFFFFFF;
  if (!solid) {
    realized = static_cast<REALIZEDBRUSH*>(BRUSHOBJ_pvGetRbrush(brush));
    if (!realized) return FALSE;
    kind = realized->hatch;
  }
  if (rop && Vprint_SetRop(vp, 1, LONG(Mix_FromRop(*rop) & 0xFF)) != 0) return FALSE;
  if (solid) {
    const BYTE color[3] = {BYTE(brush->iSolidColor), BYTE(brush->iSolidColor >> 8), BYTE(brush->iSolidColor >> 16)};
    if (!Brush_SetSolidColor(pdev, use, color)) return FALSE;
    if (StrokedInColor(pdev, band)) ForceBlackPen(pdev, band, EntryColor(color));
    return TRUE;
  }
  // Hatches and mono patterns read two table entries below, 8 bytes, without a further check.
  // Colour patterns have each index checked in Brush_PatternToBgr instead.
  if (realized->colorCount < 2 && (kind < 6 || realized->format == BMF_1BPP)) return FALSE;
  const BYTE* table = reinterpret_cast<const BYTE*>(realized) + realized->colorTableOffset;
  if (kind < 6) {
    // Bytes 6, 5 and 4 are the red, green and blue of entry 1, the colour of the hatch lines.
    if (cCom_IsTzmmrOutput(pdev)) CmdBnd_SetPatternColor(band, table[6], table[5], table[4]);
    if (!Brush_SetHatchPen(pdev, table, use, rop)) return FALSE;
    return Brush_SetHatchKind(pdev, table + 4, use, LONG(kind), brushOrigin);
  }
  if (realized->format == BMF_1BPP) {
    // Here entry 0 is the foreground, shown where the pattern bit is 0, the reverse of the hatch
    // case.
    const DWORD foreground = EntryColor(table), background = EntryColor(table + 4);
    if (cCom_IsTzmmrOutput(pdev) || (band && band->pageInfo.densityMode)) {
      CmdBnd_SetPatternColor(band, table[2], table[1], table[0]);
      CmdBnd_SetBackgroundColor(band, table[6], table[5], table[4]);
    }
    return Brush_ApplyMonoPattern(pdev, table, foreground, background, use, realized, brushOrigin);
  }
  return Brush_ApplyColorPattern(pdev, realized);
}

// Blends a square-root curve with the straight line, strength being the curve's share in percent.
// For 256 entries, entry 64 becomes 127 at strength 100, 95 at 50 and stays 64 at 0.
void Curve_Build(LONG* table, LONG entryCount, LONG strength) {
  if (!table || entryCount < 1) return;
  // A single entry would make the divisor below zero.
  if (entryCount == 1) {
    table[0] = 0;
    return;
  }
  const double last = entryCount - 1, s = strength / 100.0;
  for (LONG i = 0; i < entryCount; ++i) {
    const double v = std::sqrt(i / last) * last * s + (1 - s) * i;
    // The clamp keeps each value a valid index into the table, even for a strength outside 0 to
    // 100.
    table[i] = std::clamp(static_cast<LONG>(v), LONG(0), LONG(entryCount - 1));
  }
}
