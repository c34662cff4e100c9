// The page dialog: the page to show, between 1 and the page count (checked
// on OK; string 59148 says the range and the dialog stays).
#pragma once
#include <string>

#include "platform/winuser.h"

class CMakeBmpDlg {
 public:
  std::u16string label;
  int page = 1;
  int pageCount = 1;
  INT_PTR DoModal(HWND owner);

 private:
  static INT_PTR Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
  bool Exchange(HWND h);
};
