// Image output with clipping.
#include "OUTIMAGE.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "BITBLT.h"
#include "Cmd_Bnd.h"
#include "ColorCnv.h"
#include "ColorJud.h"
#include "Enable.h"
#include "JOBDATA.h"
#include "PrintErr.h"
#include "VPRINT.h"
#include "cCom.h"

namespace {

constexpr ULONG kBatch = 50;

JOBDATA* BandOf(PDEV* pdev) {
  auto* vp = pdev ? static_cast<VPRINTCTX*>(pdev->vprint) : nullptr;
  return vp && vp->jobData ? vp->jobData : (pdev ? pdev->jobData : nullptr);
}

LONG ImageBitsSetting(PDEV* pdev) {
  auto* vp = pdev ? static_cast<VPRINTCTX*>(pdev->vprint) : nullptr;
  BYTE kind = 0;
  LONG parameter = 0;
  if (!vp || Vprint_GetImageSettings(vp, &kind, &parameter) != 0) return 0;
  return kind;
}

// One 3-byte entry (its three low bytes in order) per translation entry.
std::vector<BYTE> PaletteOf(XLATEOBJ* xlate) {
  std::vector<BYTE> palette;
  if (!xlate || !(xlate->flXlate & XO_TABLE) || !xlate->pulXlate) return palette;
  const ULONG n = std::min<ULONG>(xlate->cEntries, 256);
  palette.resize(size_t(n) * 3);
  for (ULONG i = 0; i < n; ++i) {
    const ULONG v = xlate->pulXlate[i];
    palette[i * 3] = BYTE(v);
    palette[i * 3 + 1] = BYTE(v >> 8);
    palette[i * 3 + 2] = BYTE(v >> 16);
  }
  return palette;
}

// Locked rows of movable memory, released on every way out.
struct SourceRows {
  HGLOBAL memory = nullptr;
  BYTE* rows = nullptr;
  ~SourceRows() {
    if (memory) {
      GlobalUnlock(memory);
      GlobalFree(memory);
    }
  }
};

BYTE* NewPlane(size_t bytes, BYTE fill) {
  auto* p = static_cast<BYTE*>(std::malloc(std::max<size_t>(bytes, 1)));
  if (p) std::memset(p, fill, bytes);
  return p;
}

DWORD ColorOfBgr(const BYTE* p) { return DWORD(p[2]) | DWORD(p[1]) << 8 | DWORD(p[0]) << 16; }

bool IsClipped(CLIPOBJ* clip) {
  return clip && (clip->iDComplexity == DC_RECT || clip->iDComplexity == DC_COMPLEX);
}

}  // namespace

IMAGERECORD* Image_Record(JOBDATA* jd) {
  static_assert(sizeof(IMAGERECORD) <= sizeof(JOBDATA::scratch), "the record fits the work area");
  return jd ? reinterpret_cast<IMAGERECORD*>(jd->scratch) : nullptr;
}

void Image_FreePlanes(JOBDATA* jd) {
  if (!jd) return;
  for (void*& p : jd->planeBuffers) {
    std::free(p);
    p = nullptr;
  }
}

ULONG Bpp_FromFormat(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

void Bits_ShiftRow(const BYTE* source, BYTE* output, ULONG bitCount, ULONG shift) {
  if (!source || !output || shift < 1 || shift > 7) return;
  const ULONG bytes = (bitCount + 7) / 8;
  for (ULONG i = 0; i < bytes; ++i) {
    BYTE next = i + 1 < bytes ? BYTE(source[i + 1] >> (8 - shift)) : 0;
    output[i] = BYTE(source[i] << shift) | next;
  }
}

ULONG Xlate_Classify(XLATEOBJ* xlate, ULONG bitsPerPixel) {
  if (!xlate || bitsPerPixel <= 8) return 0;
  if (bitsPerPixel == 16) return 2;
  if (bitsPerPixel != 24 && bitsPerPixel != 32) return 2;
  const ULONG r0 = XLATEOBJ_iXlate(xlate, 0xFF), r1 = XLATEOBJ_iXlate(xlate, 0xFF00),
              r2 = XLATEOBJ_iXlate(xlate, 0xFF0000), r3 = XLATEOBJ_iXlate(xlate, 0xFF000000);
  if (r0 == 0xFF && r1 == 0xFF00 && r2 == 0xFF0000 && r3 == 0) return bitsPerPixel == 24 ? 2 : 10;
  if (r0 == 0xFF0000 && r1 == 0xFF00 && r2 == 0xFF && r3 == 0) return 6;
  return 2;
}

void Pixels_ToBgr(const BYTE* pixels, BYTE* output, XLATEOBJ* xlate, ULONG flags, ULONG bitsPerPixel, ULONG count) {
  if (!pixels || !output) return;
  const ULONG step = bitsPerPixel / 8;
  if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return;
  for (ULONG i = 0; i < count; ++i) {
    const BYTE* p = pixels + size_t(i) * step;
    BYTE* o = output + size_t(i) * 3;
    ULONG value;
    if (bitsPerPixel == 16) {
      value = XLATEOBJ_iXlate(xlate, ULONG(p[0]) | ULONG(p[1]) << 8);
    } else if (flags & 4) {
      value = ULONG(p[2]) | ULONG(p[1]) << 8 | ULONG(p[0]) << 16;
    } else if ((flags & 8) && bitsPerPixel == 32) {
      value = ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16;
    } else {
      ULONG raw = ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16;
      if (bitsPerPixel == 32) raw |= ULONG(p[3]) << 24;
      value = XLATEOBJ_iXlate(xlate, raw);
    }
    o[0] = BYTE(value);
    o[1] = BYTE(value >> 8);
    o[2] = BYTE(value >> 16);
  }
}

BYTE* Image_ReadSource(SURFOBJ* source, const SIZEL* extent, POINTL* origin, XLATEOBJ* xlate, HGLOBAL* memory,
                       LONG imageBits) {
  if (memory) *memory = nullptr;
  if (!source || !extent || !origin || !memory || !source->pvScan0) return nullptr;
  const ULONG b = Bpp_FromFormat(source->iBitmapFormat);
  const LONG w = extent->cx, h = extent->cy;
  if (!b || w <= 0 || h <= 0 || origin->x < 0 || origin->y < 0 || origin->x + w > source->sizlBitmap.cx ||
      origin->y + h > source->sizlBitmap.cy)
    return nullptr;
  const bool expand4 = b == 4 && imageBits != 1;
  const ULONG outBits = b > 8 ? 24 : b;
  const size_t rowBytes = expand4 ? size_t(w) : (size_t(outBits) * size_t(w) + 7) / 8;
  const size_t total = expand4 ? size_t(h) * size_t(w) + 1 : rowBytes * size_t(h);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, total);
  if (!block) return nullptr;
  auto* out = static_cast<BYTE*>(GlobalLock(block));
  if (!out) {
    GlobalFree(block);
    return nullptr;
  }
  const uint64_t firstBit = uint64_t(origin->x) * b;
  const size_t srcBytes = (size_t(w) * b + 7) / 8;
  const ULONG shift = ULONG(firstBit % 8);
  const ULONG flags = Xlate_Classify(xlate, b);
  std::vector<BYTE> shifted;
  try {
    if (shift) shifted.resize(srcBytes + 1);
  } catch (const std::bad_alloc&) {
    GlobalUnlock(block);
    GlobalFree(block);
    return nullptr;
  }
  for (LONG y = 0; y < h; ++y) {
    const BYTE* row = static_cast<const BYTE*>(source->pvScan0) + ptrdiff_t(origin->y + y) * source->lDelta +
                      size_t(firstBit / 8);
    if (shift) {
      // The last source byte may not exist past the bitmap's row: copy what is there.
      const size_t avail = std::min(srcBytes + 1, size_t(source->lDelta > 0 ? source->lDelta : -source->lDelta) -
                                                      size_t(firstBit / 8));
      std::fill(shifted.begin(), shifted.end(), 0);
      std::memcpy(shifted.data(), row, avail);
      std::vector<BYTE> tmp(shifted);
      Bits_ShiftRow(tmp.data(), shifted.data(), ULONG(w * b) + shift, shift);  // keeps the last pixel's bits
      row = shifted.data();
    }
    BYTE* o = out + size_t(y) * rowBytes;
    if (expand4) {
      for (LONG x = 0; x < w; ++x) o[x] = BYTE(x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
    } else if (b == 32 && !flags) {
      for (LONG x = 0; x < w; ++x) std::memcpy(o + x * 3, row + x * 4, 3);
    } else if (b == 16 || (b > 8 && flags)) {
      // 16-bit pixels are always widened: a plain copy would read past the row.
      Pixels_ToBgr(row, o, xlate, flags, b, ULONG(w));
    } else {
      std::memcpy(o, row, rowBytes);
    }
  }
  *memory = block;
  return out;
}

void Image_PutRows(JOBDATA* jd, CLIPOBJ* clip, const BYTE* plane, LONG left, LONG top, LONG width, LONG height,
                   LONG planeSelector, ULONG batch) {
  if (!jd || !plane || width <= 0 || height <= 0) return;
  const TIFFPAGEINFO& page = jd->pageInfo;
  const LONG stride = (width + 7) / 8;
  // Coordinates are the band's own (the band layer adds its top): only
  // the rows that fall on the band are handed on.
  const LONG bandRows = LONG(page.bandBottom) - page.bandTop + 1;
  auto putRows = [&](LONG rowFrom, LONG rowTo, bool clipped, LONG clipLeft, LONG clipRight) {
    const LONG from = std::max(rowFrom, -top), to = std::min(rowTo, bandRows - top);
    for (LONG r = from; r < to; ++r) {
      const BYTE* row = plane + size_t(r) * size_t(stride);
      if (clipped)
        CmdBnd_PutRowClipped(jd, left, top + r, width, 1, row, stride, clipLeft, clipRight, planeSelector);
      else
        CmdBnd_PutRow(jd, left, top + r, width, 1, row, stride, planeSelector);
    }
  };
  if (!IsClipped(clip)) {
    putRows(0, height, false, 0, 0);
    return;
  }
  const RECTL image{left, top, left + width, top + height};
  std::vector<ULONG> buffer(1 + size_t(batch) * (sizeof(RECTL) / sizeof(ULONG)));
  auto* rects = reinterpret_cast<ENUMRECTS*>(buffer.data());
  CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, CD_ANY, 0);
  BOOL more;
  do {
    more = CLIPOBJ_bEnum(clip, ULONG(buffer.size() * sizeof(ULONG)), buffer.data());
    const ULONG n = std::min<ULONG>(rects->c, batch);
    for (ULONG i = 0; i < n; ++i) {
      const RECTL& c = rects->arcl[i];
      const RECTL cut{std::max(c.left, image.left), std::max(c.top, image.top), std::min(c.right, image.right),
                      std::min(c.bottom, image.bottom)};
      if (cut.left >= cut.right || cut.top >= cut.bottom) continue;
      putRows(cut.top - top, cut.bottom - top, true, cut.left, cut.right);
    }
  } while (more);
}

namespace {

BOOL OutOnePlane(PDEV* pdev, SURFOBJ* source, SURFOBJ* mask, const SIZEL* extent, POINTL* sourceOrigin,
                 RECTL* targetRect, XLATEOBJ* xlate, CLIPOBJ* clip, void* image) {
  JOBDATA* jd = BandOf(pdev);
  if (!jd || !source || !extent || !targetRect) return FALSE;
  TIFFPAGEINFO* page = &jd->pageInfo;
  auto* record = image ? static_cast<IMAGERECORD*>(image) : Image_Record(jd);
  const LONG imageBits = ImageBitsSetting(pdev);
  const ULONG b = Bpp_FromFormat(source->iBitmapFormat);
  SourceRows src;
  src.rows = Image_ReadSource(source, extent, sourceOrigin, xlate, &src.memory, imageBits);
  if (!src.rows) return FALSE;
  const LONG w = extent->cx, h = extent->cy;
  const ULONG bits = b > 8 ? 24 : (b == 4 && imageBits != 1 ? 8 : b);
  std::vector<BYTE> palette = b <= 8 ? PaletteOf(xlate) : std::vector<BYTE>{};
  const LONG paletteCount = LONG(palette.size() / 3);
  const int kind = b <= 8 ? COLORJUD_KIND_PALETTE : COLORJUD_KIND_24BIT;
  if (ColorJud_JudgeImage(pdev->colorJudgeResult, &pdev->usedColors, pdev, src.rows, DWORD(w), DWORD(h),
                          palette.empty() ? nullptr : palette.data(), DWORD(paletteCount), kind, int(bits)) < 0)
    return FALSE;
  const size_t rowBytes = (size_t(bits) * size_t(w) + 7) / 8;
  size_t imageBytes = rowBytes * size_t(h);
  std::vector<BYTE> converted;
  const BYTE* pixels = src.rows;
  const bool byDensity = cCom_IsMonoByDensity(pdev) != 0;
  if (!byDensity) {
    auto* conv = static_cast<COLORCONV*>(pdev->colorConv);
    std::vector<BYTE> paletteOut(palette.size());
    if (kind == COLORJUD_KIND_24BIT) converted.resize(imageBytes);
    const int result = ColorCnv_ConvertImage(conv, src.rows, converted.empty() ? nullptr : converted.data(), w, h,
                                             palette.empty() ? nullptr : palette.data(),
                                             paletteOut.empty() ? nullptr : paletteOut.data(), paletteCount, kind,
                                             LONG(bits));
    if (result == 2) {
      if (kind == COLORJUD_KIND_PALETTE) {
        palette.assign(paletteOut.begin(), paletteOut.begin() + paletteCount);
      } else {
        converted.resize(size_t(w) * size_t(h));
        imageBytes = converted.size();
        pixels = converted.data();
      }
    } else if (result == 1) {
      if (kind == COLORJUD_KIND_PALETTE) palette = paletteOut;
      else pixels = converted.data();
    } else {
      return FALSE;
    }
  }
  // Plane 0: the rows themselves, or the image reduced by density.
  BYTE* plane = nullptr;
  size_t planeBytes = imageBytes;
  if (page->densityMode) {
    auto convert = reinterpret_cast<PFN_ChangeColorToMonoDensity>(jd->monoConvert);
    // The reduction reads 3 bytes a pixel; anything else cannot be reduced.
    if (!convert || !page->densityTable || bits != 24 || imageBytes != size_t(w) * size_t(h) * 3) return FALSE;
    std::vector<BYTE> work(imageBytes, 0xFF);
    std::memcpy(work.data(), pixels, imageBytes);
    planeBytes = imageBytes / 3;
    plane = NewPlane(planeBytes, 0);
    if (!plane) return FALSE;
    convert(work.data(), DWORD(w), DWORD(h), plane, targetRect->left, targetRect->top, int(page->screenKind),
            page->densityTable);
    if (Xlate_InvertsDensity(xlate, 0xCC))
      for (size_t i = 0; i < planeBytes; ++i) plane[i] = BYTE(~plane[i]);
  } else {
    plane = NewPlane(planeBytes, 0);
    if (!plane) return FALSE;
    std::memcpy(plane, pixels, planeBytes);
  }
  Image_FreePlanes(jd);
  jd->planeBuffers[0] = plane;
  *record = IMAGERECORD{};
  record->left = float(targetRect->left);
  record->top = float(targetRect->top);
  record->scaleX = w > 0 && targetRect->right != targetRect->left ? float(w) / float(targetRect->right - targetRect->left) : 1.0f;
  record->scaleY = h > 0 && targetRect->bottom != targetRect->top ? float(h) / float(targetRect->bottom - targetRect->top) : 1.0f;
  record->width = w;
  record->height = h;
  record->hasSource = 1;
  record->hasMask = mask != nullptr;
  record->planeBytes = DWORD(planeBytes);
  if (jd->blitState == 1) return TRUE;  // captured: the caller composes it
  if (!byDensity && Xlate_FirstDarker(xlate))
    for (size_t i = 0; i < planeBytes; ++i) plane[i] = BYTE(~plane[i]);
  if (CmdBnd_State(page, CMDBND_GRAY_LEVEL) == 255) CmdBnd_SetSolidColor(jd, 0, 0, 0);
  // One-bit rows only: a plane of wider pixels is not band rows.
  if (bits == 1 || page->densityMode)
    Image_PutRows(jd, clip, plane, LONG(record->left), LONG(record->top), w, h, 1, kBatch);
  CmdBnd_SetSolidColor(jd, 0, 0, 0);
  Image_FreePlanes(jd);
  return TRUE;
}

BOOL OutTwoPlanes(PDEV* pdev, SURFOBJ* source, SURFOBJ* mask, const SIZEL* extent, POINTL* sourceOrigin,
                  RECTL* targetRect, XLATEOBJ* xlate, CLIPOBJ* clip, void* image) {
  JOBDATA* jd = BandOf(pdev);
  if (!jd || !source || !extent || !targetRect) return FALSE;
  TIFFPAGEINFO* page = &jd->pageInfo;
  auto* record = image ? static_cast<IMAGERECORD*>(image) : Image_Record(jd);
  auto fail = [&] {
    Image_FreePlanes(jd);
    PrintErr_NoteError(PRINTERR_IMAGE_TRANSFER);
    return FALSE;
  };
  const LONG imageBits = ImageBitsSetting(pdev);
  const ULONG b = Bpp_FromFormat(source->iBitmapFormat);
  const LONG w = extent->cx, h = extent->cy;
  SourceRows src;
  src.rows = Image_ReadSource(source, extent, sourceOrigin, xlate, &src.memory, imageBits);
  if (!src.rows) return fail();
  // The colour-to-mono functions read 3 bytes a pixel: indexed rows are
  // looked up in their palette first, so no image is read past its end.
  const size_t n = size_t(w) * size_t(h) * 3;
  std::vector<BYTE> bgr;
  const BYTE* pixels = src.rows;
  if (b <= 8) {
    const std::vector<BYTE> palette = PaletteOf(xlate);
    const ULONG bits = b == 4 && imageBits != 1 ? 8 : b;
    const size_t rowBytes = (size_t(bits) * size_t(w) + 7) / 8;
    bgr.assign(n, 0);
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) {
        const BYTE* row = src.rows + size_t(y) * rowBytes;
        ULONG index;
        if (bits == 1) index = (row[x / 8] >> (7 - x % 8)) & 1;
        else if (bits == 4) index = x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
        else index = row[x];
        BYTE* o = bgr.data() + (size_t(y) * w + x) * 3;
        if (size_t(index) * 3 + 2 < palette.size()) std::memcpy(o, palette.data() + index * 3, 3);
        else if (palette.empty() && index) std::memset(o, 0xFF, 3);
      }
    pixels = bgr.data();
  }
  std::vector<BYTE> black(n, 0xFF), color(n, 0xFF);
  const uint32_t objectPlane = page->work3508;
  if (objectPlane == 2) {
    std::memcpy(color.data(), pixels, n);
  } else if (objectPlane == 1) {
    std::memcpy(black.data(), pixels, n);
  } else {
    for (size_t i = 0; i < n; i += 3) {
      BYTE* to = CmdBnd_IsColorPlaneColor(jd, ColorOfBgr(pixels + i)) ? color.data() : black.data();
      std::memcpy(to + i, pixels + i, 3);
    }
  }
  Image_FreePlanes(jd);
  jd->planeBuffers[0] = NewPlane(n, 0);
  jd->planeBuffers[1] = NewPlane(n, 0);
  if (!jd->planeBuffers[0] || !jd->planeBuffers[1] || !jd->monoConvert) return fail();
  *record = IMAGERECORD{};
  record->left = float(targetRect->left);
  record->top = float(targetRect->top);
  record->width = w;
  record->height = h;
  record->hasSource = 1;
  record->hasMask = mask != nullptr;
  record->planeBytes = DWORD(n);
  const int phaseX = targetRect->left, phaseY = targetRect->top;
  auto* plane0 = static_cast<BYTE*>(jd->planeBuffers[0]);
  auto* plane1 = static_cast<BYTE*>(jd->planeBuffers[1]);
  if (cCom_IsMonoByDensity(pdev)) {
    if (!page->densityTable) return fail();
    auto convert = reinterpret_cast<PFN_ChangeColorToMonoDensity>(jd->monoConvert);
    convert(black.data(), DWORD(w), DWORD(h), plane0, phaseX, phaseY, int(page->item441), page->densityTable);
    convert(color.data(), DWORD(w), DWORD(h), plane1, phaseX, phaseY, int(page->item389), page->densityTable);
  } else {
    auto convert = reinterpret_cast<PFN_ChangeColorToMono>(jd->monoConvert);
    convert(black.data(), DWORD(w), DWORD(h), plane0, phaseX, phaseY, int(page->item441), int(page->item277));
    convert(color.data(), DWORD(w), DWORD(h), plane1, phaseX, phaseY, int(page->item389), int(page->item281));
  }
  if (jd->blitState != 1) Image_PutPlanes(pdev, source, nullptr, extent, sourceOrigin, nullptr, targetRect, xlate, 0, clip);
  return TRUE;
}

}  // namespace

// Work buffers of an image are as large as the image: running out of memory
// fails the call instead of leaving it by an exception.
BOOL Image_Out(PDEV* pdev, SURFOBJ* source, SURFOBJ* mask, const SIZEL* extent, POINTL* sourceOrigin, POINTL*,
               RECTL* targetRect, XLATEOBJ* xlate, LONG, CLIPOBJ* clip, void* image, ULONG) {
  try {
    return OutOnePlane(pdev, source, mask, extent, sourceOrigin, targetRect, xlate, clip, image);
  } catch (const std::bad_alloc&) {
    Image_FreePlanes(BandOf(pdev));
    return FALSE;
  }
}

BOOL Image_OutTwoPlane(PDEV* pdev, SURFOBJ* source, SURFOBJ* mask, const SIZEL* extent, POINTL* sourceOrigin, POINTL*,
                       RECTL* targetRect, XLATEOBJ* xlate, LONG, CLIPOBJ* clip, void* image) {
  try {
    return OutTwoPlanes(pdev, source, mask, extent, sourceOrigin, targetRect, xlate, clip, image);
  } catch (const std::bad_alloc&) {
    Image_FreePlanes(BandOf(pdev));
    PrintErr_NoteError(PRINTERR_IMAGE_TRANSFER);
    return FALSE;
  }
}

BOOL Image_PutPlanes(PDEV* pdev, SURFOBJ*, SURFOBJ*, const SIZEL*, POINTL*, POINTL*, RECTL*, XLATEOBJ*, LONG,
                     CLIPOBJ* clip) {
  JOBDATA* jd = BandOf(pdev);
  if (!jd) return TRUE;
  TIFFPAGEINFO* page = &jd->pageInfo;
  const IMAGERECORD* record = Image_Record(jd);
  const LONG w = record->width, h = record->height;
  const size_t rowsBytes = size_t(h) * size_t((w + 7) / 8);
  auto* planes = reinterpret_cast<BYTE**>(jd->planeBuffers);
  auto hasInk = [&](int i) {
    if (!planes[i]) return false;
    const size_t n = std::min<size_t>(record->planeBytes, rowsBytes);
    return std::any_of(planes[i], planes[i] + n, [](BYTE v) { return v != 0; });
  };
  bool put[2] = {planes[0] != nullptr, planes[1] != nullptr};
  if (page->sourceFlags & 1) {
    const bool colour = page->judgedColor != 0;
    put[0] = put[0] && !colour;
    put[1] = put[1] && colour;
  } else if (CmdBnd_State(page, CMDBND_RASTER_OP) == CMDBND_AND) {
    put[1] = hasInk(1);
    put[0] = hasInk(0) || (planes[0] && !put[1]);
  }
  if (CmdBnd_State(page, CMDBND_GRAY_LEVEL) == 255) CmdBnd_SetSolidColor(jd, 0, 0, 0);
  // A plane smaller than its rows is not put.
  for (int i = 0; i < 2; ++i)
    if (put[i] && record->planeBytes >= rowsBytes)
      Image_PutRows(jd, clip, planes[i], LONG(record->left), LONG(record->top), w, h, i + 1, kBatch);
  CmdBnd_SetSolidColor(jd, 0, 0, 0);
  Image_FreePlanes(jd);
  return TRUE;
}

BOOL Image_IsBlackWhite(SURFOBJ* source, const SIZEL* extent, POINTL* origin, XLATEOBJ* xlate, BRUSHOBJ* brush,
                        POINTL*, LONG mode, ULONG rop) {
  if (mode != 2 || (rop != 0xB8 && rop != 0xE2) || !brush || brush->iSolidColor == 0xFFFFFFFF || !source ||
      !extent || !origin)
    return FALSE;
  const ULONG b = Bpp_FromFormat(source->iBitmapFormat);
  if (!b) return FALSE;
  auto bw = [](ULONG v) { return (v & 0xFFFFFF) == 0 || (v & 0xFFFFFF) == 0xFFFFFF; };
  if (b == 1) {
    if (!xlate || !xlate->pulXlate || xlate->cEntries < 2) return FALSE;
    return bw(xlate->pulXlate[0]) && bw(xlate->pulXlate[1]);
  }
  HGLOBAL memory = nullptr;
  BYTE* rows = Image_ReadSource(source, extent, origin, xlate, &memory, 1);
  if (!rows) return FALSE;
  const LONG w = extent->cx, h = extent->cy;
  const ULONG bits = b > 8 ? 24 : b;
  const size_t rowBytes = (size_t(bits) * size_t(w) + 7) / 8;
  BOOL result = TRUE;
  for (LONG y = 0; y < h && result; ++y) {
    const BYTE* row = rows + size_t(y) * rowBytes;
    for (LONG x = 0; x < w; ++x) {
      ULONG v;
      if (bits == 24) {
        v = ColorOfBgr(row + size_t(x) * 3);
        v = (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16);  // bytes in order, as read
      } else {
        const ULONG i = bits == 4 ? (x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4) : row[x];
        v = XLATEOBJ_iXlate(xlate, i);
      }
      if (!bw(v)) {
        result = FALSE;
        break;
      }
    }
  }
  GlobalUnlock(memory);
  GlobalFree(memory);
  return result;
}
