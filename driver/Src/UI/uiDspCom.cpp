/*
 * Serves several dialog pages with small, mostly separate pieces of work. One function finds the
 * font a page can use and spreads it over a group of job items, reporting which ids it wrote. A
 * pair of functions creates and deletes two fonts held in the page data; creation calls deletion
 * first, so running it again does not leak the earlier pair. A control handler lets the family
 * handler run and then shows or hides two windows according to four job items. The remaining
 * functions read and set one work-area pointer in the page data.
 */
#include "uiDspCom.h"

#include "PrpSheet.h"
#include "psmem.h"
#include "TzDmItem.h"
#include "CdmDdmFinish.h"
#include "uiCtLib.h"
#include "uiMsg.h"
#include "platform/wingdi.h"

namespace {
// The nine font items of a kind: the face name, seven bytes, the width.
struct FONTITEMS {
  WORD face, bytes[7], width;
};
constexpr FONTITEMS kStampFont{305, {312, 313, 314, 315, 316, 317, 318}, 319},
    kHeaderFont{358, {365, 366, 367, 368, 369, 370, 371}, 372};
}  // namespace

int uiDspCom_ApplyFontItems(UIMSGINFO* info, WORD** ids, INT* count, void* settings, void* printerData, int fontKind) {
  if (!ids || !count) return 0;
  *ids = nullptr;
  *count = 0;
  HWND page = uiMsgInf_GetWindow(info);
  SHEETDATA* sheet = page ? uiLParam_GetPageData(page) : nullptr;
  if (!sheet || (fontKind != 1 && fontKind != 2)) return 0;
  const FONTITEMS& items = fontKind == 1 ? kStampFont : kHeaderFont;
  INT match = 0;
  BYTE charSet = 0, pitch = 0;
  const LOGFONTW* found = uiCom_FindPageFont(page, sheet->fontTable, items.face, &match, &charSet, &pitch);
  // The default font steps in when the lookup finds nothing. Setting match to 1 keeps keepName
  // false, so the default's face name is written too.
  if (!found && sheet->defaultFont) {
    found = sheet->defaultFont;
    match = 1;
  }
  if (!found) return 1;
  LOGFONTW font = *found;
  // A device font or the printer font: the stored name stays, its set and pitch come along.
  const bool keepName = match == 3 || match == 4;
  if (keepName) {
    font.lfCharSet = charSet;
    font.lfPitchAndFamily = pitch;
  }
  auto* list = static_cast<WORD*>(psmem_memalloc(9 * sizeof(WORD), __FILE__, __LINE__));
  if (!list) return 0;
  INT n = 0;
  // An id is listed after its item was set, and the first failure ends the chain. If the third
  // byte item fails after the face, the count is 3: the face and two bytes.
  auto write = [&](WORD item, WORD type, INT size, const void* value) {
    if (TzDM_SetItem(item, settings, printerData, type, size, value) != 0) return false;
    list[n++] = item;
    return true;
  };
  const BYTE bytes[7] = {font.lfUnderline,      font.lfStrikeOut, font.lfCharSet,       font.lfOutPrecision,
                         font.lfClipPrecision, font.lfQuality,   font.lfPitchAndFamily};
  const WCHAR* face = font.lfFaceName;
  bool ok = keepName || write(items.face, 6, 64, &face);
  for (int i = 0; ok && i < 7; ++i) ok = write(items.bytes[i], 8, 1, &bytes[i]);
  const INT width = font.lfWidth;
  ok = ok && write(items.width, 10, 4, &width);
  *count = n;
  if (!ok) {
    psmem_memfree(list, __FILE__, __LINE__);
    return 0;
  }
  *ids = list;
  return 1;
}

int uiDspCom_CreateCheckFonts(HWND page, SHEETDATA* pageData, const INT* controlIds) {
  if (!page || !pageData || !controlIds) return 0;
  HDC dc = GetDC(page);
  if (!dc) return 0;
  // Ten points are 10/72 inch: at 96 dots per inch this gives 960 / 72, rounded to 13. The minus
  // sign below asks for character height rather than cell height.
  const int height = MulDiv(GetDeviceCaps(dc, LOGPIXELSY), 10, 72);
  ReleaseDC(page, dc);
  uiDspCom_DeleteCheckFonts(pageData);
  for (int i = 0; i < 2; ++i) {
    HFONT font = CreateFontW(-height, 0, 0, 0, FW_BOLD, i == 1, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0,
                             u"Times New Roman");
    // WM_SETFONT does not hand the font over, so the page data stays the owner.
    pageData->checkFonts[i] = font;
    if (font)
      if (HWND control = GetDlgItem(page, controlIds[i]))
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  return 1;
}

int uiDspCom_DeleteCheckFonts(SHEETDATA* pageData) {
  if (!pageData) return 0;
  for (void*& font : pageData->checkFonts) {
    // Clearing the slot after deletion lets a second call pass without deleting the same handle
    // twice.
    if (font) DeleteObject(static_cast<HGDIOBJ>(font));
    font = nullptr;
  }
  return 1;
}

LRESULT uiDspCom_ConditionalNoteHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                        const CONTROLDEF* control, const void* extra) {
  const LRESULT result = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  const bool active = uiCtLib_IsActivation(message, lParam);
  HWND page = uiMsgInf_GetWindow(info);
  if (!active || !page || !info->settings || !info->printerData) return result;
  INT values[4] = {};
  const WORD items[4] = {332, 333, 388, 16};
  for (int i = 0; i < 4; ++i) {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    // A failed read leaves both windows as they are.
    if (TzDM_GetItem(items[i], info->settings, info->printerData, &type, &size, &cell) != 0) return result;
    values[i] = CdmDdm_ItemValueToInt(type, &cell);
  }
  const INT media = values[2];
  const bool mediaShows = media == 1 || media == 2 || media == 3 || media == 6 || media == 7 || media == 8 ||
                          media == 9 || media == 12;
  // With 332 = 1, 333 = 4, 16 = 2 and 388 = 6 the windows show; with 388 = 4 they are hidden.
  const bool show = values[0] == 1 && values[1] == 4 && values[3] != 1 && mediaShows;
  for (const INT id : {1572, 1573})
    if (HWND w = GetDlgItem(page, id)) ShowWindow(w, show ? SW_SHOW : SW_HIDE);
  return result;
}

void* uiDsp_GetWorkArea(HWND page) { return uiDsp_GetPageWorkArea(uiLParam_GetPageData(page)); }

void* uiDsp_GetPageWorkArea(const SHEETDATA* pageData) { return pageData ? pageData->workArea : nullptr; }

// Null is refused, so the slot cannot be emptied through this function.
int uiDsp_SetPageWorkArea(SHEETDATA* pageData, void* workArea) {
  if (!pageData || !workArea) return 0;
  pageData->workArea = workArea;
  return 1;
}
