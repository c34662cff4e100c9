/*
 * Asks for a page number in a modal dialog: DoModal hands the object to Proc, which keeps it in
 * the window's user data, and OK closes the dialog only once Exchange has stored a number in
 * range.
 */
#include "MakeBmpDlg.h"

#include "ViewerText.h"
#include "pelview_ids.h"

INT_PTR CMakeBmpDlg::DoModal(HWND owner) {
  return DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_PAGE), owner, &CMakeBmpDlg::Proc,
                         reinterpret_cast<LPARAM>(this));
}

bool CMakeBmpDlg::Exchange(HWND h) {
  return viewer::ReadNumberInRange(h, IDC_PAGE_NUMBER, pageCount, &page);
}

INT_PTR CMakeBmpDlg::Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* d = reinterpret_cast<CMakeBmpDlg*>(GetWindowLongPtrW(h, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      d = reinterpret_cast<CMakeBmpDlg*>(lParam);
      SetWindowLongPtrW(h, DWLP_USER, lParam);
      // The label holds at most 32 characters.
      SetDlgItemTextW(h, IDC_PAGE_LABEL, d->label.substr(0, 32).c_str());
      SetDlgItemInt(h, IDC_PAGE_NUMBER, static_cast<UINT>(d->page), TRUE);
      return TRUE;
    case WM_COMMAND:
      // A control can send WM_COMMAND before WM_INITDIALOG has stored the object.
      if (!d) return FALSE;
      if (LOWORD(wParam) == IDOK && d->Exchange(h)) EndDialog(h, IDOK);
      if (LOWORD(wParam) == IDCANCEL) EndDialog(h, IDCANCEL);
      return TRUE;
  }
  return FALSE;
}
