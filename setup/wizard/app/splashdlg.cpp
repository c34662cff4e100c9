#include "splashdlg.h"

BOOL CSplashDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ::MoveWindow(m_hWnd, 0, 0, 604, 355, TRUE);
  UpdateWindow();
  SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetTimer(1, 2000);
  return TRUE;
}

BOOL CSplashDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_TIMER && wParam == 1) {
    KillTimer(1);
    OnOK();
    *result = 0;
    return TRUE;
  }
  if (message == WM_DESTROY) {
    // The picture the template's control loaded goes with the splash; taken
    // back first, so that the control holds nothing it could free again.
    if (HWND picture = ::GetDlgItem(m_hWnd, 1000))
      if (HGDIOBJ image = reinterpret_cast<HGDIOBJ>(::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, 0)))
        DeleteObject(image);
  }
  return CDialog::OnWndMsg(message, wParam, lParam, result);
}
