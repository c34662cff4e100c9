// The procedure of the acceptance dialog, shared by the headless run and the
// run in a real window.
#pragma once
#include "platform/winuser.h"

#include "data/testdlg.h"

inline INT_PTR settings_proc(HWND h, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      HWND media = GetDlgItem(h, IDC_MEDIA);
      for (const char16_t* s : {u"Plain paper", u"Glossy photo", u"Tracing paper"})
        SendMessageW(media, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendMessageW(media, CB_SETCURSEL, 0, 0);
      SendDlgItemMessageW(h, IDC_NAME, EM_LIMITTEXT, 16, 0);
      return TRUE;
    }
    case WM_COMMAND:
      // The tab strip: the chosen tab shows sunken.
      if (HIWORD(wParam) == STN_CLICKED && LOWORD(wParam) >= IDC_TAB_GENERAL && LOWORD(wParam) <= IDC_TAB_LINE) {
        for (int id = IDC_TAB_GENERAL; id <= IDC_TAB_LINE; ++id) {
          HWND tab = GetDlgItem(h, id);
          LONG_PTR style = GetWindowLongPtrW(tab, GWL_STYLE);
          style = id == LOWORD(wParam) ? (style | SS_SUNKEN) : (style & ~static_cast<LONG_PTR>(SS_SUNKEN));
          SetWindowLongPtrW(tab, GWL_STYLE, style);
        }
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}
