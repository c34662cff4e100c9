#include "uiDsp.h"

#include "uiMsg.h"

INT_PTR uiDsp_SheetPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int tab) {
  UIPAGEHANDLER handler = nullptr;
  const NMHDR* header = message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam) : nullptr;
  if (!uiMsg_GetDefaultHandler(message, wParam, header, UI_PAGE_SHEET, &handler, nullptr)) return 0;
  return uiMsg_CallWithMsgInfo(window, message, wParam, lParam, tab, UI_PAGE_SHEET, handler);
}

#define PEL_TAB_PROC(name, tab) \
  INT_PTR name(HWND w, UINT m, WPARAM wp, LPARAM lp) { return uiDsp_SheetPageProc(w, m, wp, lp, tab); }
PEL_TAB_PROC(uiDsp_Tab00Proc, 0)
PEL_TAB_PROC(uiDsp_Tab01Proc, 1)
PEL_TAB_PROC(uiDsp_Tab02Proc, 2)
PEL_TAB_PROC(uiDsp_Tab03Proc, 3)
PEL_TAB_PROC(uiDsp_Tab04Proc, 4)
PEL_TAB_PROC(uiDsp_Tab05Proc, 5)
PEL_TAB_PROC(uiDsp_Tab09Proc, 9)
PEL_TAB_PROC(uiDsp_Tab16Proc, 16)
PEL_TAB_PROC(uiDsp_Tab17Proc, 17)
#undef PEL_TAB_PROC
