// The image information dialog: the shown page's file, format, colour,
// samples, compression, resolution, size and page, and the other facts the
// image library reports.
#pragma once
#include <string>

#include "platform/winuser.h"

class CInfoDialog {
 public:
  std::u16string file, format, colorSpace, compression, otherInfo;
  long long channels = 0, bitsPerChannel = 0, xDpi = 0, yDpi = 0, width = 0, height = 0, page = 0, pageCount = 0;
  INT_PTR DoModal(HWND owner);

 private:
  static INT_PTR Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
  void Fill(HWND h) const;
};
