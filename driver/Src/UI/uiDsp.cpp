#include "uiDsp.h"

#include "uiDspFtS.h"
#include "uiDspHdr.h"
#include "uiDspVer.h"

INT_PTR uiDsp_RunPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int tab, SHORT table,
                          const UIOVERRIDE* overrides, int overrideCount) {
  UIPAGEHANDLER handler = nullptr;
  int slot = -1;
  const NMHDR* header = message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam) : nullptr;
  if (!uiMsg_GetDefaultHandler(message, wParam, header, table, &handler, &slot)) return 0;
  for (int i = 0; overrides && i < overrideCount; ++i)
    if (!uiMsg_OverrideHandler(overrides[i].handler, overrides[i].slot, &handler, slot)) return 0;
  return uiMsg_CallWithMsgInfo(window, message, wParam, lParam, tab, table, handler);
}

INT_PTR uiDsp_SheetPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int tab) {
  return uiDsp_RunPageProc(window, message, wParam, lParam, tab, UI_PAGE_SHEET, nullptr, 0);
}

// Tabs whose pages replace no slot of the standard handling.
#define PEL_TAB_PROC(name, tab, table) \
  INT_PTR name(HWND w, UINT m, WPARAM wp, LPARAM lp) { return uiDsp_RunPageProc(w, m, wp, lp, tab, table, nullptr, 0); }
PEL_TAB_PROC(uiDsp_Tab00Proc, 0, UI_PAGE_SHEET)
PEL_TAB_PROC(uiDsp_Tab01Proc, 1, UI_PAGE_SHEET)
PEL_TAB_PROC(uiDsp_Tab02Proc, 2, UI_PAGE_SHEET)
PEL_TAB_PROC(uiDsp_Tab03Proc, 3, UI_PAGE_SHEET)
PEL_TAB_PROC(uiDsp_Tab04Proc, 4, UI_PAGE_SHEET)
PEL_TAB_PROC(uiDsp_Tab05Proc, 5, UI_PAGE_SHEET)
PEL_TAB_PROC(uiDsp_Tab09Proc, 9, UI_PAGE_SHEET)
PEL_TAB_PROC(uiDsp_Tab10Proc, 10, UI_PAGE_DIALOG)
PEL_TAB_PROC(uiDsp_Tab14Proc, 14, UI_PAGE_DIALOG)
PEL_TAB_PROC(uiDsp_Tab15Proc, 15, UI_PAGE_DIALOG)
PEL_TAB_PROC(uiDsp_Tab16Proc, 16, UI_PAGE_SHEET)
PEL_TAB_PROC(uiDsp_Tab18Proc, 18, UI_PAGE_DIALOG)
PEL_TAB_PROC(uiDsp_Tab19Proc, 19, UI_PAGE_DIALOG)
PEL_TAB_PROC(uiDsp_Tab20Proc, 20, UI_PAGE_DIALOG)
PEL_TAB_PROC(uiDsp_Tab21Proc, 21, UI_PAGE_DIALOG)
PEL_TAB_PROC(uiDsp_Tab23Proc, 23, UI_PAGE_DIALOG)
#undef PEL_TAB_PROC

// The About dialog sizes itself to the model picture and keeps its fonts
// while it is open.
INT_PTR uiDsp_Tab08Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  static const UIOVERRIDE kOverrides[] = {{uiDspVer_OnInitAbout, 1}, {uiDspVer_OnDestroyAbout, 18}};
  return uiDsp_RunPageProc(w, m, wp, lp, 8, UI_PAGE_DIALOG, kOverrides, 2);
}

// The paper list keeps its own table of states from WM_INITDIALOG to WM_DESTROY.
INT_PTR uiDsp_Tab25Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  static const UIOVERRIDE kOverrides[] = {
      {uiDspFtS_OnCommand, 0}, {uiDspFtS_OnInitDialog, 1}, {uiDspFtS_OnDestroy, 18}};
  return uiDsp_RunPageProc(w, m, wp, lp, 25, UI_PAGE_DIALOG, kOverrides, 3);
}

// The header dialog's colour swatches draw themselves in the colours of item 373.
INT_PTR uiDsp_Tab27Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  static const UIOVERRIDE kOverrides[] = {{uiDspHdr_OnDrawItem, 12}};
  return uiDsp_RunPageProc(w, m, wp, lp, 27, UI_PAGE_DIALOG, kOverrides, 1);
}

// The feed direction dialog, opened from the paper page.
INT_PTR uiDsp_Tab31Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return uiDsp_RunPageProc(w, m, wp, lp, 31, UI_PAGE_DIALOG, nullptr, 0);
}

