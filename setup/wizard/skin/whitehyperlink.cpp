#include "whitehyperlink.h"

BOOL CWhiteHyperLink::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_MOUSEHOVER) {
    SetTextColor(0xFFFFFF, TRUE);
    SetUnderline(TRUE, TRUE);
    Invalidate(TRUE);
    *result = 0;
    return TRUE;
  }
  return CUXStaticText::OnWndMsg(message, wParam, lParam, result);
}
