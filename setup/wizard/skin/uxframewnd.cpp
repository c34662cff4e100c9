#include "uxframewnd.h"

#include "classlib/brush.h"
#include "classlib/dc.h"

namespace UXStyle {

BOOL CUXFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // What the list tells its parent goes on to the list's old parent.
  if ((message == WM_NOTIFY || message == WM_COMMAND) && ::GetParent(m_hWnd)) {
    *result = SendMessageW(::GetParent(m_hWnd), message, wParam, lParam);
    return TRUE;
  }
  if (message != WM_PAINT) return CWnd::OnWndMsg(message, wParam, lParam, result);
  CPaintDC dc(this);
  if (m_bFrame) {
    RECT r;
    GetClientRect(&r);
    HBRUSH grey = CreateSolidBrush(0x8C8C8C);
    dc.FrameRect(&r, grey);
    ::DeleteObject(grey);
  }
  *result = 0;
  return TRUE;
}

// The object lives as long as its outermost window.
void CUXFrameWnd::PostNcDestroy() { delete this; }

}  // namespace UXStyle
