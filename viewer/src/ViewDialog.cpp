/*
 * Runs the zoom choice as a modal dialog whose window carries a pointer to the object, so that the
 * static procedure can reach its fields. Those fields preset the controls at the start, and
 * Exchange reads them back on OK.
 */
#include "ViewDialog.h"

#include "ViewerText.h"
#include "pelview_ids.h"

INT_PTR CViewDialog::DoModal(HWND owner) {
  return DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_ZOOM), owner, &CViewDialog::Proc,
                         reinterpret_cast<LPARAM>(this));
}

bool CViewDialog::Exchange(HWND h) {
  // The offset of the checked button becomes the Choice value, so the six ids must be consecutive
  // and in the enum's order.
  for (int i = 0; i < 6; ++i)
    if (IsDlgButtonChecked(h, IDC_ZOOM_25 + i) == BST_CHECKED) choice = i;
  if (choice != kGiven) return true;
  return viewer::ReadNumberInRange(h, IDC_PERCENT, maximum, &percent);
}

INT_PTR CViewDialog::Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* d = reinterpret_cast<CViewDialog*>(GetWindowLongPtrW(h, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      d = reinterpret_cast<CViewDialog*>(lParam);
      SetWindowLongPtrW(h, DWLP_USER, lParam);
      CheckRadioButton(h, IDC_ZOOM_25, IDC_ZOOM_GIVEN, IDC_ZOOM_25 + d->choice);
      if (d->percent > 0) SetDlgItemInt(h, IDC_PERCENT, static_cast<UINT>(d->percent), TRUE);
      return TRUE;
    case WM_COMMAND:
      // The pointer is null until WM_INITDIALOG has stored it.
      if (!d) return FALSE;
      // Typing a percent means the given percent.
      if (LOWORD(wParam) == IDC_PERCENT && HIWORD(wParam) == EN_SETFOCUS)
        CheckRadioButton(h, IDC_ZOOM_25, IDC_ZOOM_GIVEN, IDC_ZOOM_GIVEN);
      if (LOWORD(wParam) == IDOK && d->Exchange(h)) EndDialog(h, IDOK);
      if (LOWORD(wParam) == IDCANCEL) EndDialog(h, IDCANCEL);
      return TRUE;
  }
  return FALSE;
}
