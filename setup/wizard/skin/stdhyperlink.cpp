/*
 * Rebuilds a link control's font at a given height and grows its window to the height its wrapped
 * text needs; that height is asked for at the window's present width and font, so the font must be
 * set before fitting.
 */
#include "stdhyperlink.h"

#include <cstring>

#include "platform/commctrl.h"

namespace UXStyle {

void CStdHyperLink::SetFontHeight(int height) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = 400;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = 0x20;  // FF_SWISS
  std::memcpy(lf.lfFaceName, u"Segoe UI", sizeof u"Segoe UI");
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&lf);
  if (m_hWnd) SetFont(m_font, TRUE);
}

void CStdHyperLink::FitHeightToText() {
  if (!m_hWnd) return;
  RECT r;
  ::GetWindowRect(m_hWnd, &r);
  const int need = static_cast<int>(SendMessage(LM_GETIDEALHEIGHT, static_cast<WPARAM>(r.right - r.left), 0));
  if (need <= r.bottom - r.top) return;
  POINT at{r.left, r.top};
  // GetWindowRect answers in screen coordinates, but a child is moved in its parent's client
  // coordinates.
  if (HWND parent = ::GetParent(m_hWnd)) ::ScreenToClient(parent, &at);
  ::MoveWindow(m_hWnd, at.x, at.y, r.right - r.left, need, TRUE);
}

}  // namespace UXStyle
