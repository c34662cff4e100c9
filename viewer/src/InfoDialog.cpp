/*
 * Shows the facts of one page in a modal dialog. The caller fills the public fields and then calls
 * DoModal, which hands the object to Proc through lParam. Fill copies the fields into the controls
 * once, at WM_INITDIALOG, so a later change does not reach the open window.
 */
#include "InfoDialog.h"

#include "ViewerText.h"
#include "pelview_ids.h"

using viewer::Number;

INT_PTR CInfoDialog::DoModal(HWND owner) {
  return DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_INFO), owner, &CInfoDialog::Proc, reinterpret_cast<LPARAM>(this));
}

void CInfoDialog::Fill(HWND h) const {
  const std::pair<int, std::u16string> fields[] = {
      {IDC_INFO_FILE, file},           {IDC_INFO_FORMAT, format},        {IDC_INFO_COLOR, colorSpace},
      {IDC_INFO_CHANNELS, Number(channels)}, {IDC_INFO_BITS, Number(bitsPerChannel)},
      {IDC_INFO_COMPRESSION, compression},   {IDC_INFO_XDPI, Number(xDpi)},     {IDC_INFO_YDPI, Number(yDpi)},
      {IDC_INFO_WIDTH, Number(width)}, {IDC_INFO_HEIGHT, Number(height)}, {IDC_INFO_PAGE, Number(page)},
      {IDC_INFO_PAGES, Number(pageCount)},   {IDC_INFO_OTHER, otherInfo},
  };
  // A new field needs its control in the dialog template and a pair in the table above; zero
  // numbers are shown like others.
  for (const auto& [id, text] : fields) SetDlgItemTextW(h, id, text.c_str());
}

INT_PTR CInfoDialog::Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(h, DWLP_USER, lParam);
      reinterpret_cast<const CInfoDialog*>(lParam)->Fill(h);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(h, LOWORD(wParam));
      return TRUE;
  }
  return FALSE;
}
