#include "uiDspCom.h"

#include "PrpSheet.h"
#include "TzDmItem.h"
#include "CdmDdmFinish.h"
#include "uiMsg.h"
#include "platform/wingdi.h"

int uiDspCom_CreateCheckFonts(HWND page, SHEETDATA* pageData, const INT* controlIds) {
  if (!page || !pageData || !controlIds) return 0;
  HDC dc = GetDC(page);
  if (!dc) return 0;
  const int height = MulDiv(GetDeviceCaps(dc, LOGPIXELSY), 10, 72);
  ReleaseDC(page, dc);
  uiDspCom_DeleteCheckFonts(pageData);
  for (int i = 0; i < 2; ++i) {
    HFONT font = CreateFontW(-height, 0, 0, 0, FW_BOLD, i == 1, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0,
                             u"Times New Roman");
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
    if (font) DeleteObject(static_cast<HGDIOBJ>(font));
    font = nullptr;
  }
  return 1;
}

LRESULT uiDspCom_ConditionalNoteHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                        const CONTROLDEF* control, const void* extra) {
  UICONTROLPROC family = uiMsgInf_GetHandler(info);
  const LRESULT result = family ? family(info, message, wParam, lParam, control, extra) : 0;
  const bool active = message == UIM_REFRESH ||
                      (message == WM_NOTIFY && lParam &&
                       reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE));
  HWND page = uiMsgInf_GetWindow(info);
  if (!active || !page || !info->settings || !info->printerData) return result;
  INT values[4] = {};
  const WORD items[4] = {332, 333, 388, 16};
  for (int i = 0; i < 4; ++i) {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    if (TzDM_GetItem(items[i], info->settings, info->printerData, &type, &size, &cell) != 0) return result;
    values[i] = CdmDdm_ItemValueToInt(type, &cell);
  }
  const INT media = values[2];
  const bool mediaShows = media == 1 || media == 2 || media == 3 || media == 6 || media == 7 || media == 8 ||
                          media == 9 || media == 12;
  const bool show = values[0] == 1 && values[1] == 4 && values[3] != 1 && mediaShows;
  for (const INT id : {1572, 1573})
    if (HWND w = GetDlgItem(page, id)) ShowWindow(w, show ? SW_SHOW : SW_HIDE);
  return result;
}

void* uiDsp_GetWorkArea(HWND page) { return uiDsp_GetPageWorkArea(uiLParam_GetPageData(page)); }

void* uiDsp_GetPageWorkArea(const SHEETDATA* pageData) { return pageData ? pageData->workArea : nullptr; }

int uiDsp_SetPageWorkArea(SHEETDATA* pageData, void* workArea) {
  if (!pageData || !workArea) return 0;
  pageData->workArea = workArea;
  return 1;
}
