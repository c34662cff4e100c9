// The About box: the program's name and version.
#pragma once
#include "platform/winuser.h"

class CAboutDlg {
 public:
  INT_PTR DoModal(HWND owner);

 private:
  static INT_PTR Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
};
