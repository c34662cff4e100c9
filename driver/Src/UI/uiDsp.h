// The pages' dialog procedures: each belongs to one tab and one standard
// handler table (1 a sheet page, 4 a dialog a page opened), may replace
// the standard handler of a few message slots, and hands every message to
// the page message layer with its tab index.
#pragma once
#include "uiMsg.h"
#include "platform/winuser.h"

struct UIOVERRIDE {
  UIPAGEHANDLER handler;
  int slot;  // 0 to 22
};

// 0 for a message without a slot or an override whose slot is out of range.
INT_PTR uiDsp_RunPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int tab, SHORT table,
                          const UIOVERRIDE* overrides, int overrideCount);

INT_PTR uiDsp_Tab00Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab01Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab02Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab03Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab04Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab05Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab08Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab09Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab10Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab14Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab15Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab16Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Tab 17 is uiDspStp's.
INT_PTR uiDsp_Tab17Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab18Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab19Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab20Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab21Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Tab 22 is uiDspSec's.
INT_PTR uiDsp_Tab22Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab23Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Tabs 24 and 26 are uiDspUsp's.
INT_PTR uiDsp_Tab24Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab26Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab25Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab27Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab31Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A sheet page's procedure for any tab (table 1, no overrides).
INT_PTR uiDsp_SheetPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int tab);
