/*
 * Assembles a picture of the printer from the kind 9 records of the page's data file.
 * uiBmpHW_BuildHardwarePicture loads them by index, asks uiBmpHW_EvaluateConditions whether a
 * record's condition list holds for the settings, and hands the bitmap of a shown part to
 * uiBmpHW_AppendDibPicture. The list stays closed by an entry with a null bitmap after each
 * append. An unreadable item, a record that fails to load or lack of memory drops the whole
 * picture, while a bitmap that cannot be drawn only leaves its part out.
 */
#include "uiBmpHW.h"

#include <cstring>

#include "CdddFInf.h"
#include "DAccess.h"
#include "TzDmItem.h"
#include "psmem.h"
#include "uiDataAc.h"

namespace {

bool Closes(BYTE connector) { return connector == HW_END_TERM || connector == HW_END_TERM2; }

// The value a condition expects, as wide as the item's type; a narrower
// stored value is compared widened.
bool Expected(const DENT_ATTRVALUE2* c, size_t bytes, uint64_t* out) {
  // With no stored value the comparison counts as unequal, so an HW_NOT_EQUAL condition then
  // holds.
  if (!c->value || c->valueSize == 0) return false;
  *out = 0;
  // The zeroed target widens a short value: one stored byte 5 compares as 5 with a four-byte item.
  // Bytes beyond the item's width are ignored.
  std::memcpy(out, c->value, c->valueSize < bytes ? c->valueSize : bytes);
  return true;
}

}  // namespace

int uiBmpHW_ConditionApplies(const DENT_ATTRVALUE2* condition, INT controlId) {
  if (!condition) return 0;
  if (controlId != 1310) return 1;
  return condition->a >= 4097 && condition->a <= 4128;
}

// The result is 0 for a condition that holds, the reverse of uiBmpHW_EvaluateConditions.
int uiBmpHW_TestCondition(const DENT_ATTRVALUE2* condition, BYTE op, void* settings, void* printerData) {
  if (!condition) return -1;
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(condition->a, settings, printerData, &type, &size, &cell) != DMITEM_OK) return -1;
  bool equal = false;
  bool known = true;
  uint64_t want = 0;
  switch (type) {
    case 1:
    case 4:
    case 5:
      equal = Expected(condition, 4, &want) && static_cast<uint32_t>(cell) == static_cast<uint32_t>(want);
      break;
    case 2:
    case 3:
      equal = Expected(condition, 2, &want) && static_cast<uint16_t>(cell) == static_cast<uint16_t>(want);
      break;
    case 8:
      equal = Expected(condition, 1, &want) && static_cast<uint8_t>(cell) == static_cast<uint8_t>(want);
      break;
    case 6: {
      // Whole wide strings, the expected one within its own bytes.
      const auto* have = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(cell));
      const auto* text = static_cast<const WCHAR*>(condition->value);
      const size_t units = condition->valueSize / sizeof(WCHAR);
      size_t n = 0;
      while (n < units && text && text[n]) ++n;
      // The terminator must lie within the value: 6 bytes are 3 units and match at most two
      // characters. A value without a terminator never matches.
      equal = have && text && n < units && std::char_traits<char16_t>::length(have) == n &&
              std::memcmp(have, text, n * sizeof(WCHAR)) == 0;
      break;
    }
    default:
      known = false;
  }
  // An item of another type fails the condition whatever the operator, so HW_NOT_EQUAL does not
  // hold either.
  if (!known) return 1;
  if (op == HW_NOT_EQUAL) return equal ? 1 : 0;
  return equal ? 0 : 1;
}

// Walks the list left to right. A connector that is neither HW_OR nor an end acts as "and", and a
// term that holds up to its end settles the answer. For A or B and C-end, a true A skips B and
// leaves the decision to C.
int uiBmpHW_EvaluateConditions(const DENT_ATTRVALUE2* c, WORD count, INT controlId, void* settings,
                               void* printerData) {
  // A part without conditions belongs to the picture under all settings.
  if (!c || count == 0) return 1;
  bool held = false;
  WORD i = 0;
  while (i < count) {
    // A condition that does not apply to the control counts as not holding; it is not skipped, so
    // it can lose its term.
    int r = 1;
    if (uiBmpHW_ConditionApplies(&c[i], controlId)) {
      r = uiBmpHW_TestCondition(&c[i], c[i].b, settings, printerData);
      if (r < 0) return -1;
    }
    held = r == 0;
    const BYTE connector = c[i].d;
    if (held) {
      if (Closes(connector)) return 1;
      if (connector == HW_OR) {
        // The rest of the or-run and the member that ends it.
        WORD j = i + 1;
        while (j < count && c[j].d == HW_OR) ++j;
        if (j >= count) return 1;  // a run without its closing member
        if (Closes(c[j].d)) return 1;
        // The run ended in an "and", so its closing member is stepped over too and the condition
        // after it is tested next.
        i = j + 1;
        continue;
      }
      ++i;
      continue;
    }
    if (connector == HW_OR) {
      ++i;
      continue;
    }
    // The term is lost: on after the next condition that ends a term.
    WORD j = i;
    while (j < count && !Closes(c[j].d)) ++j;
    if (j >= count) {
      ++i;  // none follows: go on with the next condition
      continue;
    }
    i = j + 1;
    held = false;
  }
  // Reached when the list runs out before an end connector settled it; the last condition tested
  // then decides.
  return held ? 1 : 0;
}

// May replace *list with a larger block, so the caller must not keep another pointer to it. On
// failure the list and the count stay as they were.
WORD uiBmpHW_AppendDibPicture(HDC dc, const void* dib, size_t size, INT x, INT y, PICTUREITEM** list,
                              size_t* capacity, size_t* count) {
  if (!dc || !list || !*list || !capacity || !count) return PIC_BADARG;
  if (!dib || size < sizeof(BITMAPINFOHEADER)) return PIC_DATAFILE;
  BITMAPINFOHEADER h{};
  std::memcpy(&h, dib, sizeof h);
  if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24) return PIC_FAILED;
  DWORD colours = 0;
  size_t offset = 0;
  if (!uiBitmap_CheckDib(dib, size, &colours, &offset)) return PIC_DATAFILE;
  HBITMAP bitmap = CreateDIBitmap(dc, &h, CBM_INIT, static_cast<const BYTE*>(dib) + offset,
                                  static_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS);
  if (!bitmap) return PIC_NORESOURCE;
  // Room is needed for the new entry and the closing one: a list of 10 grows to 15 when the tenth
  // picture arrives.
  if (*count + 2 > *capacity) {
    const size_t grown = *capacity + 5;
    auto* bigger = static_cast<PICTUREITEM*>(psmem_memalloc(sizeof(PICTUREITEM) * grown, __FILE__, __LINE__));
    if (!bigger) {
      DeleteObject(bitmap);
      return PIC_NOMEM;
    }
    std::memset(bigger, 0, sizeof(PICTUREITEM) * grown);
    std::memcpy(bigger, *list, sizeof(PICTUREITEM) * *count);
    psmem_memfree(*list, __FILE__, __LINE__);
    *list = bigger;
    *capacity = grown;
  }
  (*list)[*count] = {bitmap, x, y};
  (*list)[*count + 1] = {nullptr, 0, 0};
  ++*count;
  return PIC_OK;
}

WORD uiBmpHW_BuildHardwarePicture(HWND control, HWND page, INT controlId, void* settings, void* printerData,
                                  PICTUREITEM** items) {
  if (!control || !page || !settings || !items) return PIC_BADARG;
  *items = nullptr;
  auto* files = static_cast<CDDDFINFO*>(uiDataAc_GetDataFile(page));
  if (!files || !files->main || !files->sub) return PIC_FAILED;
  size_t capacity = 10, count = 0;
  auto* list = static_cast<PICTUREITEM*>(psmem_memalloc(sizeof(PICTUREITEM) * capacity, __FILE__, __LINE__));
  if (!list) return PIC_NOMEM;
  std::memset(list, 0, sizeof(PICTUREITEM) * capacity);
  HDC dc = GetDC(control);
  if (!dc) {
    psmem_memfree(list, __FILE__, __LINE__);
    return PIC_FAILED;
  }
  WORD status = PIC_OK;
  // Records are numbered from 1, and DF_NOTFOUND is the normal end of the walk.
  for (WORD index = 1; status == PIC_OK; ++index) {
    void* record = nullptr;
    const WORD rc = DAccess_LoadRecordByIndex(1, files->main, files->sub, 9, index, &record);
    if (rc == DF_NOTFOUND) break;
    if (rc != DF_OK) {
      status = PIC_DATAFILE;
      break;
    }
    const auto* part = static_cast<const DREC_ENTRYLIST*>(record);
    const int shown = uiBmpHW_EvaluateConditions(static_cast<const DENT_ATTRVALUE2*>(part->list521.items),
                                                 part->list521.count, controlId, settings, printerData);
    if (shown < 0) status = PIC_ITEM;
    if (shown > 0) {
      SHORT x = 0, y = 0;
      DREC_BITMAP* bitmap = nullptr;
      const WORD loaded = DAccess_LoadPartBitmap(files->main, files->sub, record, &x, &y, &bitmap);
      // DF_BAD fails the picture only if the record's kind is not 9; otherwise the part is left
      // out.
      if (loaded == DF_BAD && static_cast<const DRECHEAD*>(record)->kind != 9) status = PIC_DATAFILE;
      if (loaded == DF_OK && bitmap) {
        // A part that cannot be drawn is left out; no memory fails the picture.
        const WORD added =
            uiBmpHW_AppendDibPicture(dc, bitmap->packed, bitmap->packedSize, x, y, &list, &capacity, &count);
        if (added == PIC_NOMEM) status = PIC_NOMEM;
        void* gone = bitmap;
        // The GDI bitmap holds its own pixels by now, so the record can go.
        DAccess_FreeRecord(&gone, 12);
      }
    }
    // Reached with a failed status as well, so the loaded record is freed before the loop
    // condition ends the walk.
    DAccess_FreeRecord(&record, 9);
    // Without this stop the WORD index would wrap to 0 and the walk would start over.
    if (index == 0xFFFF) break;
  }
  ReleaseDC(control, dc);
  if (status != PIC_OK) {
    uiBitmap_FreePictureList(list);
    return status;
  }
  *items = list;
  return PIC_OK;
}
