/*
 * Turns printer settings into pictures for the page controls: numbered items are read from the
 * settings, mapped by pure functions to a bitmap number, and that bitmap is loaded into a one-item
 * picture list. Two builders go through Single and the shared loader of uiBitmap; the colour mode
 * builder locks the resource itself, because it makes a new palette from the bitmap's colour
 * table. On success the caller owns the list and the palette. Once its arguments pass, a builder
 * nulls the list pointer, so a later failure leaves no stale list behind.
 */
#include "uiBmpGrp.h"

#include <cstring>
#include <vector>

#include "TzDmItem.h"
#include "psmem.h"
#include "platform/winresource.h"

namespace {

// Returns 0 both when the item can't be fetched and when its type is 6 or 9, which are not
// converted to a number. The result is a full INT despite the name, so callers narrow or
// range-check it themselves.
int ReadByte(WORD id, void* settings, INT* value) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(id, settings, nullptr, &type, &size, &cell) != DMITEM_OK || type == 6 || type == 9) return 0;
  *value = CdmDdm_ValueToInt(type, &cell);
  return 1;
}

// Only 0 means no bitmap here; a negative number would go on to the loader.
WORD Single(HMODULE module, HWND control, INT bitmap, PICTUREITEM** items, HPALETTE* palette) {
  return bitmap ? uiBmpGrp_MakeSinglePicture(module, control, bitmap, items, palette) : PIC_FAILED;
}

}  // namespace

// Returns 0 when a combination has no picture. item293 counts for item270 values 0, 2 and 3 but is
// ignored for 1: item271 513 with item293 2 gives 897 for item270 0, 901 for 1, and 0 for 2.
INT uiBmpGrp_ColourModeBitmap(BYTE item270, WORD item271, BYTE item293) {
  auto in = [item271](std::initializer_list<WORD> values) {
    for (WORD v : values)
      if (v == item271) return true;
    return false;
  };
  if (item270 == 0 || item270 == 3) {
    switch (item293) {
      case 1: return 895;
      case 2:
        if (in({1, 264})) return 900;
        if (in({8, 769, 776})) return 898;
        if (in({257, 513})) return 897;
        if (in({1032})) return 899;
        return 0;
      case 3: return 914;
      case 4: return 916;
      default: return 0;
    }
  }
  if (item270 == 1) {
    if (in({1, 264})) return 903;
    if (in({8, 257, 769})) return 902;
    if (in({513, 776})) return 901;
    return 0;
  }
  if (item270 == 2) {
    switch (item293) {
      case 1: return 896;
      case 2:
        if (in({1, 257})) return 906;
        if (in({8, 769})) return 905;
        if (in({1032})) return 907;
        return 0;
      case 3: return 915;
      case 4: return 917;
      default: return 0;
    }
  }
  return 0;
}

INT uiBmpGrp_TwoStateBitmap(BYTE item442) { return item442 == 0 ? 5237 : item442 == 1 ? 5238 : 0; }

// The bitmaps form eight rows of seven, numbered downwards within a row as the level rises. Level
// 0 and levels from 250 up have their own columns; between them each step covers 51 values. With
// flag1311 0, item458 1, item442 1 and level 128, row is 5 and column 3, giving 5276 + 35 - 3 =
// 5308.
INT uiBmpGrp_LevelBitmap(int flag1311, BYTE item458, BYTE item442, BYTE level) {
  if (item442 > 1) return -1;
  const int row = (flag1311 ? 2 : 0) + (item458 ? 1 : 0) + (item442 == 1 ? 4 : 0);
  const int column = level == 0 ? 0 : level >= 250 ? 6 : 1 + level / 51;
  return 5276 + 7 * row - column;
}

WORD uiBmpGrp_BuildColourModePicture(HMODULE module, HWND control, INT, void* settings, PICTUREITEM** items,
                                     HPALETTE* palette) {
  if (!module || !control || !settings || !items || !palette) return PIC_BADARG;
  *items = nullptr;
  INT v270 = 0, v271 = 0, v390 = 0, v293 = 0;
  if (!ReadByte(270, settings, &v270) || !ReadByte(271, settings, &v271) || !ReadByte(390, settings, &v390) ||
      !ReadByte(293, settings, &v293))
    return PIC_ITEM;
  const INT bitmap =
      uiBmpGrp_ColourModeBitmap(static_cast<BYTE>(v270), static_cast<WORD>(v271), static_cast<BYTE>(v293));
  if (!bitmap) return PIC_FAILED;
  // The picture's palette is always this bitmap's own.
  size_t size = 0;
  const void* dib = uiBmpGrp_LockBitmapResource(module, bitmap, &size);
  if (!dib) return PIC_NORESOURCE;
  DWORD colours = 0;
  size_t offset = 0;
  WORD status = PIC_OK;
  // The size check must come first, since uiBmpGrp_CreateDibPalette reads the colour table without
  // knowing where the resource ends.
  HPALETTE own = uiBitmap_CheckDib(dib, size, &colours, &offset) ? uiBmpGrp_CreateDibPalette(dib) : nullptr;
  HBITMAP made = own ? uiBitmap_PaletteBitmapFromDib(control, dib, static_cast<const BYTE*>(dib) + offset, own) : nullptr;
  uiBmpGrp_FreeBitmapResource(dib);
  if (!own) return PIC_NOMEM;
  if (!made) status = PIC_FAILED;
  PICTUREITEM* list = status == PIC_OK ? uiBitmap_AllocPictureList(1) : nullptr;
  if (status == PIC_OK && !list) status = PIC_NOMEM;
  if (status != PIC_OK) {
    if (made) DeleteObject(made);
    DeleteObject(own);
    return status;
  }
  list[0] = {made, 0, 0};
  // The caller's old palette is replaced only now that nothing can fail; every error return leaves
  // it untouched.
  if (*palette) DeleteObject(*palette);
  *palette = own;
  *items = list;
  return PIC_OK;
}

WORD uiBmpGrp_BuildTwoStatePicture(HMODULE module, HWND control, INT, void* settings, PICTUREITEM** items,
                                   HPALETTE* palette) {
  if (!module || !control || !settings || !items) return PIC_BADARG;
  *items = nullptr;
  INT v442 = 0;
  if (!ReadByte(442, settings, &v442)) return PIC_ITEM;
  return Single(module, control, uiBmpGrp_TwoStateBitmap(static_cast<BYTE>(v442)), items, palette);
}

WORD uiBmpGrp_BuildLevelPicture(HMODULE module, HWND control, INT, void* settings, PICTUREITEM** items,
                                HPALETTE* palette) {
  if (!module || !control || !settings || !items) return PIC_BADARG;
  *items = nullptr;
  INT flag = 0, v458 = 0, v442 = 0, level = 0;
  if (!ReadByte(1311, settings, &flag) || !ReadByte(458, settings, &v458) || !ReadByte(442, settings, &v442))
    return PIC_ITEM;
  // Tested before the narrowing below, so that 256 can't pass as 0; it also decides which item
  // holds the level.
  if (v442 != 0 && v442 != 1) return PIC_ITEM;
  if (!ReadByte(v442 == 0 ? 443 : 444, settings, &level)) return PIC_ITEM;
  // The level is clamped because a plain cast would wrap 256 round to 0, the lowest picture.
  const INT bitmap = uiBmpGrp_LevelBitmap(flag, static_cast<BYTE>(v458), static_cast<BYTE>(v442),
                                          static_cast<BYTE>(level < 0 ? 0 : level > 255 ? 255 : level));
  return Single(module, control, bitmap, items, palette);
}

WORD uiBmpGrp_MakeSinglePicture(HMODULE module, HWND control, INT bitmapId, PICTUREITEM** items, HPALETTE* palette) {
  if (!items) return PIC_BADARG;
  *items = nullptr;
  HBITMAP bitmap = nullptr;
  const WORD status = uiBitmap_LoadResourceBitmap(module, control, bitmapId, palette, &bitmap);
  if (status != PIC_OK) return status;
  // The bitmap is handed over here: the list owns it, or it is deleted if no list can be made.
  return uiBitmap_SinglePicture(bitmap, items);
}

HPALETTE uiBmpGrp_CreateDibPalette(const void* dib) {
  if (!dib) return nullptr;
  BITMAPINFOHEADER h{};
  std::memcpy(&h, dib, sizeof h);
  DWORD n = h.biClrUsed;
  if (n == 0) {
    // Without an explicit count, a bitmap of more than 8 bits has no colour table to build from.
    if (h.biBitCount > 8) return nullptr;
    n = 1u << h.biBitCount;
  }
  if (n > 256) return nullptr;
  std::vector<BYTE> block(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(n);
  const BYTE* table = static_cast<const BYTE*>(dib) + h.biSize;
  // Table entries are stored blue, green, red, while palette entries want red first, hence the
  // reversed indices.
  for (DWORD i = 0; i < n; ++i) lp->palPalEntry[i] = {table[4 * i + 2], table[4 * i + 1], table[4 * i], 0};
  return CreatePalette(lp);
}

const void* uiBmpGrp_LockBitmapResource(HMODULE module, INT bitmapId, size_t* size) {
  // A resource number must fit in 16 bits to be passed in place of a name.
  if (!module || bitmapId <= 0 || bitmapId > 0xFFFF) return nullptr;
  HRSRC found = FindResourceExW(module, RT_BITMAP, MAKEINTRESOURCEW(static_cast<UINT>(bitmapId)), 0);
  HGLOBAL data = found ? LoadResource(module, found) : nullptr;
  const void* dib = data ? LockResource(data) : nullptr;
  const DWORD bytes = found ? SizeofResource(module, found) : 0;
  // Too short for its header: no bitmap.
  if (!dib || bytes < sizeof(BITMAPINFOHEADER)) return nullptr;
  if (size) *size = bytes;
  return dib;
}

// Resources stay with the module for the process.
void uiBmpGrp_FreeBitmapResource(const void*) {}
