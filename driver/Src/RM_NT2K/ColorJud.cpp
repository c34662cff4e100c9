/*
 * Decides whether a colour goes to the colour or black plane, and whether an image is gray, near
 * gray or colour. The image path starts in ColorJud_JudgeImage, which asks the page whether
 * judging is still open and how strict it is, then hands the pixels to the 24-bit or palette
 * judge. The verdict is kept in a LONG made by ColorJud_Create, which ColorJud_GetCachedResult can
 * later reuse instead of scanning again. A colour verdict also marks the page.
 */
#include "ColorJud.h"

#include <algorithm>

#include "Enable.h"
#include "UsedColors.h"
#include "psmem.h"

namespace {

// Indexed by the mean divided by 64, so a mean of 192 or more allows a deviation of only 2.
const BYTE kNearGrayTolerance[4] = {5, 5, 5, 2};

bool all_equal(const BYTE* p) { return p[0] == p[1] && p[1] == p[2]; }

// Index of pixel x of a row, most significant bits first.
unsigned pixel_index(const BYTE* row, DWORD x, int bpp) {
  switch (bpp) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0xF;
    default: return row[x];
  }
}

template <class Fails>
int scan_palette_pixels(const BYTE* bits, DWORD width, DWORD height, DWORD paletteCount, int bpp, Fails fails) {
  // Rows are packed to whole bytes without 4-byte padding: 10 pixels at 1 bit take 2 bytes.
  // Widening to size_t first keeps the product from wrapping at 32 bits.
  const size_t rowBytes = (size_t{static_cast<unsigned>(bpp)} * width + 7) / 8;
  for (DWORD y = 0; y < height; ++y) {
    const BYTE* row = bits + y * rowBytes;
    for (DWORD x = 0; x < width; ++x) {
      const unsigned index = pixel_index(row, x, bpp);
      // An index past the palette names no colour: it cannot make the image colour.
      if (index < paletteCount && fails(index)) return 1;
    }
  }
  return 0;
}

}  // namespace

int CmdBnd_IsColorPlaneColorIn(const PLANEJUDGE* judge, DWORD color) {
  if (!judge) return 0;
  // The clamp keeps the loop inside the nine-entry colorList whatever count the record holds.
  const LONG listed = std::clamp<LONG>(judge->listCount, 0, 9);
  for (LONG i = 0; i < listed; ++i)
    if (judge->colorList[i] == color) return judge->listMode == 1 ? 0 : 1;
  if (!judge->judgeEnabled) return 0;
  const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  if (judge->judgeByRed) return r >= judge->redThreshold ? 1 : 0;
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  // Equal channels have saturation 0. Leaving here also keeps black and white, whose denominator
  // would be 0, from the division below.
  if (mx == mn) return 0 >= judge->saturationThreshold ? 1 : 0;
  const int sum = mx + mn;
  // HLS-style saturation scaled to 0..255: for 200, 100, 50 the sum is 250, giving 150 * 255 / 250
  // = 153.
  const int denominator = sum <= 255 ? sum : 510 - sum;
  const int saturation = (mx - mn) * 255 / denominator;
  return saturation >= judge->saturationThreshold ? 1 : 0;
}

int ColorJud_Create(LONG** result) {
  if (!result) return -1;
  *result = static_cast<LONG*>(TZ_ALLOC(sizeof(LONG)));
  if (!*result) return -2;
  **result = 0;
  return 0;
}

int ColorJud_Destroy(LONG** result) {
  if (!result) return -1;
  if (*result) TZ_FREE(*result);
  *result = nullptr;
  return 0;
}

// Both extremes must lie within the tolerance of the mean: 100, 104, 108 has mean 104 and
// tolerance 5, so it passes.
int ColorJud_IsNearGray(BYTE c0, BYTE c1, BYTE c2) {
  if (c0 == c1 && c1 == c2) return 1;
  const float mean = (c0 + c1 + c2) / 3.0f;
  const int tolerance = kNearGrayTolerance[(static_cast<int>(mean) & 0xFF) / 64];
  const int mn = std::min({c0, c1, c2}), mx = std::max({c0, c1, c2});
  return (mn >= mean - tolerance && mx <= mean + tolerance) ? 1 : 0;
}

int ColorJud_Judge24(const BYTE* pixels, DWORD width, DWORD height, int mode) {
  if (mode != 1 && mode != 2) return COLORJUD_NOT_JUDGED;
  const int clean = mode == 1 ? COLORJUD_GRAY : COLORJUD_NEAR_GRAY;
  if (!pixels) return height == 0 || width == 0 ? clean : COLORJUD_NOT_JUDGED;
  const size_t count = size_t{width} * height;
  for (size_t i = 0; i < count; ++i) {
    const BYTE* p = pixels + 3 * i;
    if (mode == 1 ? !all_equal(p) : !ColorJud_IsNearGray(p[0], p[1], p[2])) return COLORJUD_COLOUR;
  }
  return clean;
}

int ColorJud_JudgePalette(const BYTE* bits, DWORD width, DWORD height, const BYTE* palette, DWORD paletteCount,
                          int bitsPerPixel, int mode) {
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8) return COLORJUD_NOT_JUDGED;
  if ((mode != 1 && mode != 2) || !bits || !palette) return COLORJUD_NOT_JUDGED;
  auto fails = [&](unsigned index) {
    const BYTE* e = palette + 3 * index;
    return mode == 1 ? !all_equal(e) : !ColorJud_IsNearGray(e[0], e[1], e[2]);
  };
  const int clean = mode == 1 ? COLORJUD_GRAY : COLORJUD_NEAR_GRAY;
  // A palette whose entries all pass settles the verdict without reading pixels. Otherwise the
  // pixels are scanned, since a failing entry counts only if used.
  bool anyFails = false;
  for (DWORD i = 0; i < paletteCount && !anyFails; ++i) anyFails = fails(i);
  if (!anyFails) return clean;
  return scan_palette_pixels(bits, width, height, paletteCount, bitsPerPixel, fails) ? COLORJUD_COLOUR : clean;
}

int ColorJud_JudgeImage(LONG* result, USEDCOLORS* usedColors, PDEV* pdev, const BYTE* pixels, DWORD width,
                        DWORD height, const BYTE* palette, DWORD paletteCount, int imageKind, int bitsPerPixel) {
  if (!result) return -1;
  if (!pdev || !pixels) {
    *result = COLORJUD_NOT_JUDGED;
    return -1;
  }
  // On a settled page the verdict stays COLORJUD_NOT_JUDGED, yet used colours are still collected
  // and the call can succeed.
  const bool judged = PageColor_IsSettled(pdev) == 0;
  int r = COLORJUD_NOT_JUDGED;
  if (judged) {
    const int mode = PageColor_UseStrictGray(pdev) ? 1 : 2;
    if (imageKind == COLORJUD_KIND_24BIT && bitsPerPixel == 24)
      r = ColorJud_Judge24(pixels, width, height, mode);
    else if (imageKind == COLORJUD_KIND_PALETTE && palette &&
             (bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8))
      r = ColorJud_JudgePalette(pixels, width, height, palette, paletteCount, bitsPerPixel, mode);
  }
  *result = r;
  if (judged && (r < COLORJUD_COLOUR || r > COLORJUD_NEAR_GRAY)) return -1;
  if (judged && r == COLORJUD_COLOUR) PageColor_MarkColour(pdev);
  if (usedColors && usedColors->collecting &&
      UsedColors_AddBitmap(usedColors, pixels, width, height, bitsPerPixel, 1, palette) < 0)
    return -1;
  return 0;
}

int ColorJud_GetCachedResult(LONG* result, const BYTE* pixels, DWORD width, DWORD height, int imageKind,
                             int bitsPerPixel, int useCache) {
  if (!result) return -1;
  if (useCache == 1 && *result == COLORJUD_COLOUR) return COLORJUD_COLOUR;
  // A stored gray is reused whatever useCache says; a near-gray or unjudged value is judged again,
  // strictly.
  if (*result == COLORJUD_GRAY) return COLORJUD_GRAY;
  if (imageKind != COLORJUD_KIND_24BIT || bitsPerPixel != 24 || !pixels) return -1;
  *result = ColorJud_Judge24(pixels, width, height, 1);
  return *result;
}
