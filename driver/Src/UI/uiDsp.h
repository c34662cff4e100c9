// The pages' dialog procedures: each belongs to one tab and hands every
// message to the page message layer with its tab index.
#pragma once
#include "platform/winuser.h"

INT_PTR uiDsp_Tab00Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab01Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab02Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab03Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab04Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab05Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab09Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab16Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR uiDsp_Tab17Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A sheet page's procedure for any tab.
INT_PTR uiDsp_SheetPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int tab);
