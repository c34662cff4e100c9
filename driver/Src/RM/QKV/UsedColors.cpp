/*
 * Counts the distinct colours of images up to a limit and answers questions about a page's colour
 * state. UsedColors_Start must come first, since it sets the limit and mode that UsedColors_Add
 * relies on. Bitmaps are scanned pixel by pixel and lists entry by entry, both through
 * UsedColors_Add, which clears collecting at the first colour over the limit and so ends the loops
 * around it. The PageColor functions are separate and work on the device record alone.
 */
#include "UsedColors.h"

#include "Enable.h"
#include "TzDmItem.h"

namespace {

constexpr DWORD kWhite = 0xFFFFFF;

DWORD entry(const BYTE* palette, unsigned index, int colourFlag) {
  if (colourFlag) {
    const BYTE* p = palette + 3 * index;
    return (DWORD{p[0]} << 16) | (DWORD{p[1]} << 8) | p[2];
  }
  return palette[index] * 0x010101u;
}

int scan_row(USEDCOLORS* uc, const BYTE* row, DWORD width, int bpp, int colourFlag, const BYTE* palette) {
  int result = 0;
  switch (bpp) {
    case 1: {
      bool seen[2] = {false, false};
      // One bit a pixel can give just two entries, so the row ends once both have been met.
      for (DWORD x = 0; x < width && uc->collecting && !(seen[0] && seen[1]); ++x) {
        const unsigned bit = (row[x / 8] >> (7 - x % 8)) & 1;
        seen[bit] = true;
        result |= UsedColors_Add(uc, entry(palette, bit, colourFlag));
      }
      break;
    }
    case 4:
      for (DWORD x = 0; x < width && uc->collecting; ++x) {
        const unsigned index = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0xF;
        result |= UsedColors_Add(uc, entry(palette, index, colourFlag));
      }
      break;
    case 8:
      for (DWORD x = 0; x < width && uc->collecting; ++x) result |= UsedColors_Add(uc, entry(palette, row[x], colourFlag));
      break;
    case 24:
      for (DWORD x = 0; x < width && uc->collecting; ++x) {
        const DWORD c = colourFlag ? (DWORD{row[3 * x]} << 16) | (DWORD{row[3 * x + 1]} << 8) | row[3 * x + 2]
                                   : row[x] * 0x010101u;
        result |= UsedColors_Add(uc, c);
      }
      break;
    default: return -1;
  }
  return result;
}

}  // namespace

int UsedColors_Start(USEDCOLORS* uc, int collect, WORD limit, LONG mode) {
  if (!uc || limit > USEDCOLORS_MAX_LIMIT) return -1;
  uc->count = 0;
  uc->limit = limit;
  uc->mode = mode;
  uc->collecting = collect != 0;
  // White is a filler here, but mode 1 also counts it as a colour, so count tells which slots are
  // in use.
  for (DWORD& c : uc->colors) c = kWhite;
  return 0;
}

int UsedColors_Stop(USEDCOLORS* uc) {
  if (!uc) return -1;
  uc->collecting = 0;
  return 0;
}

int UsedColors_Add(USEDCOLORS* uc, DWORD colour) {
  if (!uc) return -1;
  if (!uc->collecting) return 0;
  if (uc->mode == 0 && colour == kWhite) return 0;
  if (uc->mode != 0 && uc->mode != 1) return -1;
  if (uc->count > uc->limit) return 0;
  for (WORD i = 0; i < uc->count && i < 16; ++i)
    if (uc->colors[i] == colour) return 0;
  // count goes one past limit to mark the overflow: with limit 2 a third new colour makes count 3,
  // stores nothing and stops collecting.
  ++uc->count;
  if (uc->count > uc->limit) uc->collecting = 0;
  else uc->colors[uc->count - 1] = colour;
  return 0;
}

int UsedColors_AddBitmap(USEDCOLORS* uc, const BYTE* bits, DWORD width, DWORD rows, int bitsPerPixel,
                         int colourFlag, const BYTE* palette) {
  if (!uc || !bits || !uc->collecting) return -1;
  DWORD rowBytes;
  switch (bitsPerPixel) {
    case 1: rowBytes = (width + 7) / 8; break;
    case 4: rowBytes = (width + 1) / 2; break;
    case 8: rowBytes = width; break;
    // Without the colour flag a 24-bit image holds one gray byte a pixel.
    case 24: rowBytes = colourFlag ? width * 3 : width; break;
    default: return -1;
  }
  // Paletted depths need the palette.
  if (bitsPerPixel != 24 && !palette) return -1;
  int result = 0;
  for (DWORD y = 0; y < rows && uc->collecting; ++y)
    result |= scan_row(uc, bits + size_t{y} * rowBytes, width, bitsPerPixel, colourFlag, palette);
  return result;
}

int UsedColors_AddList(USEDCOLORS* uc, const USEDCOLORS* other) {
  if (!uc || !other) return -1;
  // After an overflow count is limit + 1, but just limit colours were stored.
  const WORD n = other->count < other->limit ? other->count : other->limit;
  for (WORD i = 0; i < n && i < 16 && uc->collecting; ++i) UsedColors_Add(uc, other->colors[i]);
  return 0;
}

int UsedColors_GetModeCode(const USEDCOLORS* uc, int mode, BYTE* out) {
  // Five colours in mode 2 give 5 * 16 + 2 = 82; after an overflow collecting is 0 and the plain 2
  // is returned.
  if (!uc || !out) return -1;
  *out = static_cast<BYTE>(mode == 2 && uc->collecting ? uc->count * 16 + 2 : mode);
  return 0;
}

namespace {

constexpr WORD kNearGrayIsGray = 1289;

// PageColor_MarkColour sets pageColourState to 2, which ends this state, so a second call to it
// returns -1.
bool being_judged(const PDEV* pdev) { return (pdev->jobState & 7) == 7 && pdev->pageColourState == 0; }

}  // namespace

int PageColor_IsSettled(const PDEV* pdev) { return pdev && being_judged(pdev) ? 0 : 1; }

int PageColor_UseStrictGray(const PDEV* pdev) {
  if (!pdev || !being_judged(pdev)) return 0;
  PDEV* p = const_cast<PDEV*>(pdev);
  return CdmDdm_GetItemInt(&p->settings, p->printerData, kNearGrayIsGray) == 0 ? 1 : 0;
}

int PageColor_MarkColour(PDEV* pdev) {
  if (!pdev || !being_judged(pdev)) return -1;
  pdev->pageColourState = 2;
  return 0;
}
