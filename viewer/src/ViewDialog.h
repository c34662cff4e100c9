// The zoom dialog: 25, 50, 75 or 100 percent, the fit, or a percent typed
// between 1 and the page's largest zoom (checked on OK; string 59148 says
// the range and the dialog stays).
#pragma once
#include "platform/winuser.h"

class CViewDialog {
 public:
  enum Choice { k25 = 0, k50, k75, k100, kFit, kGiven };
  int percent = 0;
  int choice = kGiven;
  int maximum = 200;
  // IDOK or IDCANCEL; -1 when the dialog could not run.
  INT_PTR DoModal(HWND owner);

 private:
  static INT_PTR Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
  bool Exchange(HWND h);
};
