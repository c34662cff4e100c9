/*
 * Runs the modal About box until OK or Cancel, which Escape also sends; its texts come from the
 * dialog template, since Proc sets none.
 */
#include "AboutDlg.h"

#include "pelview_ids.h"

INT_PTR CAboutDlg::DoModal(HWND owner) {
  return DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_ABOUTBOX), owner, &CAboutDlg::Proc, 0);
}

INT_PTR CAboutDlg::Proc(HWND h, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(h, LOWORD(wParam));
      return TRUE;
  }
  return FALSE;
}
