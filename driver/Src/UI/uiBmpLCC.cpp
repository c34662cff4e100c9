/*
 * Shows colour adjustments on a sample bitmap by changing its colour table, not its pixels.
 * uiBmpLCC_PrepareSample must run first: it stores the locked resource and a private copy of
 * header and table in the page's data. Each uiBmpLCC_BuildColourPicture recolours ranges of the
 * copy from the resource's original table, makes a palette of it and draws the resource's pixels
 * through that palette. uiBmpLCC_ReleaseSample frees the sample and clears the page's pointer.
 */
#include "uiBmpLCC.h"

#include <cstring>

#include "ColorMath.h"
#include "DMUplift.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "psmem.h"
#include "uiBmpGrp.h"
#include "uiLParam.h"

namespace {

constexpr INT kSample = 373;
// The recoloured entries are 2 to 127: a sample needs 8 bits and 128 colours.
constexpr DWORD kLeastColours = 128;

LCCSAMPLE* SampleOf(HWND page) {
  SHEETDATA* sheet = page ? uiLParam_GetPageData(page) : nullptr;
  return sheet ? static_cast<LCCSAMPLE*>(sheet->colourSample) : nullptr;
}

// Returns 1 when the value was read. Type 6 is a string whose cell holds a pointer, so it is
// refused instead of being turned into a number; type 9 is refused as well.
int ReadInt(WORD id, void* settings, INT* value) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(id, settings, nullptr, &type, &size, &cell) != DMITEM_OK || type == 6 || type == 9) return 0;
  *value = CdmDdm_ValueToInt(type, &cell);
  return 1;
}

}  // namespace

WORD uiBmpLCC_PrepareSample(HMODULE module, HWND page) {
  SHEETDATA* sheet = page ? uiLParam_GetPageData(page) : nullptr;
  if (!module || !sheet) return PIC_BADARG;
  // A second call replaces the earlier sample.
  if (sheet->colourSample) uiBmpLCC_ReleaseSample(page);
  auto* s = static_cast<LCCSAMPLE*>(psmem_memalloc(sizeof(LCCSAMPLE), __FILE__, __LINE__));
  if (!s) return PIC_NOMEM;
  *s = LCCSAMPLE{};
  s->resource = uiBmpGrp_LockBitmapResource(module, kSample, &s->resourceSize);
  BITMAPINFOHEADER h{};
  if (s->resource) std::memcpy(&h, s->resource, sizeof h);
  if (!s->resource || !uiBitmap_CheckDib(s->resource, s->resourceSize, &s->colours, &s->bitsOffset) ||
      h.biBitCount != 8 || s->colours < kLeastColours) {
    psmem_memfree(s, __FILE__, __LINE__);
    return PIC_NORESOURCE;
  }
  // Everything before the pixels: a 40-byte header and 256 colours make 40 + 1024 = 1064 bytes.
  s->copySize = s->bitsOffset;
  s->copy = static_cast<BYTE*>(psmem_memalloc(s->copySize, __FILE__, __LINE__));
  if (!s->copy) {
    psmem_memfree(s, __FILE__, __LINE__);
    return PIC_NOMEM;
  }
  std::memcpy(s->copy, s->resource, s->copySize);
  // Stored only once the sample is complete, so other methods never see a partly built one.
  sheet->colourSample = s;
  return PIC_OK;
}

void uiBmpLCC_ReleaseSample(HWND page) {
  SHEETDATA* sheet = page ? uiLParam_GetPageData(page) : nullptr;
  auto* s = sheet ? static_cast<LCCSAMPLE*>(sheet->colourSample) : nullptr;
  if (!s) return;
  uiBmpGrp_FreeBitmapResource(s->resource);
  psmem_memfree(s->copy, __FILE__, __LINE__);
  psmem_memfree(s, __FILE__, __LINE__);
  sheet->colourSample = nullptr;
}

WORD uiBmpLCC_ReadAdjustments(WORD content, void* settings, LCCADJUST* adjust) {
  // Rows go by content, columns are lightness, saturation and contrast: content 1 reads items 276,
  // 280 and 284. Row 3 serves the range that covers all content.
  static const WORD items[4][3] = {{275, 279, 283}, {276, 280, 284}, {277, 281, 285}, {274, 278, 282}};
  if (content > 3) return PIC_FAILED;
  if (!settings || !adjust) return PIC_BADARG;
  if (!ReadInt(items[content][0], settings, &adjust->lightness) ||
      !ReadInt(items[content][1], settings, &adjust->saturation) ||
      !ReadInt(items[content][2], settings, &adjust->contrast) || !ReadInt(270, settings, &adjust->colourMode) ||
      !ReadInt(271, settings, &adjust->item271))
    return PIC_ITEM;
  return PIC_OK;
}

// Starts from the resource's table each time, so repeated adjustments do not pile up. The range
// may span at most 256 entries, the size of the local buffers; uiBmpLCC_AdjustRange checks its end
// against the table.
WORD uiBmpLCC_RecolourRange(const LCCADJUST* adjust, const LCCRANGE* range, BYTE* copiedTable,
                            const BYTE* resourceTable) {
  if (!adjust || !range || !copiedTable || !resourceTable || range->last < range->first) return PIC_NOMEM;
  const DWORD n = static_cast<DWORD>(range->last - range->first + 1);
  BYTE triples[3 * 256];
  // Table entries are four bytes wide and the triples three; the fourth byte is neither read nor
  // written. Range 98 to 113 takes 16 entries from byte 392 on.
  for (DWORD i = 0; i < n; ++i) std::memcpy(triples + 3 * i, resourceTable + 4 * (range->first + i), 3);
  const INT saturation = adjust->colourMode == 1 ? 0 : adjust->saturation;
  // With nothing to adjust the matrix is skipped and the colours stay exact.
  if (adjust->lightness || saturation || adjust->contrast) {
    ColorAdjustMatrix m{};
    ColorMath_BuildAdjustMatrix(&m, adjust->lightness, saturation, adjust->contrast);
    ColorMath_ApplyMatrix(&m, triples, triples, n);
  }
  // Grey comes after the matrix, so lightness and contrast still show in it.
  if (adjust->colourMode == 1) {
    BYTE grey[256];
    DMUplift_RgbToGray(triples, grey, n, 1);
    for (DWORD i = 0; i < n; ++i) std::memset(triples + 3 * i, grey[i], 3);
  }
  for (DWORD i = 0; i < n; ++i) std::memcpy(copiedTable + 4 * (range->first + i), triples + 3 * i, 3);
  return PIC_OK;
}

WORD uiBmpLCC_AdjustRange(const LCCRANGE* range, void* settings, LCCADJUST* adjust, HWND page) {
  LCCSAMPLE* s = SampleOf(page);
  if (!s) return PIC_FAILED;
  if (!range) return PIC_BADARG;
  const WORD read = uiBmpLCC_ReadAdjustments(range->content, settings, adjust);
  if (read != PIC_OK) return read;
  BITMAPINFOHEADER h{};
  std::memcpy(&h, s->copy, sizeof h);
  // The last index must lie inside the table: 127 needs at least 128 colours.
  if (range->last >= s->colours) return PIC_FAILED;
  return uiBmpLCC_RecolourRange(adjust, range, s->copy + h.biSize, static_cast<const BYTE*>(s->resource) + h.biSize);
}

WORD uiBmpLCC_BuildColourPicture(HMODULE module, HWND control, HWND page, INT, void* settings, PICTUREITEM** items,
                                 HPALETTE* palette) {
  if (!items || !palette) return PIC_BADARG;
  *items = nullptr;
  // A page without data is no error: the answer is PIC_OK with no picture. A page with data but no
  // sample fails below.
  if (!page || !uiLParam_GetPageData(page)) return PIC_OK;
  LCCSAMPLE* s = SampleOf(page);
  if (!module || !control || !s) return PIC_FAILED;
  // Fields are content, first, last. The three ranges cover 2 to 127 without gap or overlap, the
  // same entries as the single one, so switching item 1314 leaves no entry with old colours.
  static const LCCRANGE bySource[3] = {{2, 2, 97}, {0, 98, 113}, {1, 114, 127}};
  static const LCCRANGE whole[1] = {{3, 2, 127}};
  INT flag = 0;
  if (!ReadInt(1314, settings, &flag)) return PIC_ITEM;
  const LCCRANGE* ranges = flag ? bySource : whole;
  const int count = flag ? 3 : 1;
  for (int i = 0; i < count; ++i) {
    LCCADJUST adjust{};
    const WORD status = uiBmpLCC_AdjustRange(&ranges[i], settings, &adjust, page);
    // Ranges already recoloured stay in the copy; the next build rewrites them from the resource.
    if (status != PIC_OK) return status;
  }
  HPALETTE made = uiBmpGrp_CreateDibPalette(s->copy);
  if (!made) return PIC_FAILED;
  HBITMAP bitmap =
      uiBitmap_PaletteBitmapFromDib(control, s->copy, static_cast<const BYTE*>(s->resource) + s->bitsOffset, made);
  PICTUREITEM* list = bitmap ? uiBitmap_AllocPictureList(1) : nullptr;
  if (!list) {
    if (bitmap) DeleteObject(bitmap);
    DeleteObject(made);
    return bitmap ? PIC_NOMEM : PIC_FAILED;
  }
  list[0] = {bitmap, 0, 0};
  // The caller's palette is replaced only on success, so *palette must come in as null or a handle
  // this call may delete.
  if (*palette) DeleteObject(*palette);
  *palette = made;
  *items = list;
  return PIC_OK;
}
