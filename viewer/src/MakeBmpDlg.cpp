#include "MakeBmpDlg.h"

#include "ViewerText.h"
#include "pelview_ids.h"
#include "platform/winmsgbox.h"

using viewer::Fill;
using viewer::LoadText;
using viewer::Number;

INT_PTR CMakeBmpDlg::DoModal(HWND owner) {
  return DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_PAGE), owner, &CMakeBmpDlg::Proc,
                         reinterpret_cast<LPARAM>(this));
}

bool CMakeBmpDlg::Exchange(HWND h) {
  BOOL ok = FALSE;
  const int n = static_cast<int>(GetDlgItemInt(h, IDC_PAGE_NUMBER, &ok, TRUE));
  if (!ok || n < 1 || n > pageCount) {
    const std::u16string text = Fill(LoadText(IDS_RANGE), {Number(pageCount)});
    MessageBoxW(h, text.c_str(), LoadText(AFX_IDS_APP_TITLE).c_str(), MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(h, IDC_PAGE_NUMBER));
    return false;
  }
  page = n;
  return true;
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
      if (!d) return FALSE;
      if (LOWORD(wParam) == IDOK && d->Exchange(h)) EndDialog(h, IDOK);
      if (LOWORD(wParam) == IDCANCEL) EndDialog(h, IDCANCEL);
      return TRUE;
  }
  return FALSE;
}
