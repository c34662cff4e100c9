#include "uxhyperlink.h"

#include <cstring>

#include "classlib/dialog.h"
#include "classlib/module.h"
#include "uxskin.h"

namespace UXStyle {

void CUXHyperLink::PreSubclassWindow() {
  CUXStaticText::PreSubclassWindow();
  SetFontSize(14, TRUE);
  LOGFONTW def{};
  GetDefaultLogFont(&def);
  std::memcpy(m_lf.lfFaceName, def.lfFaceName, sizeof m_lf.lfFaceName);
  m_lf.lfCharSet = ANSI_CHARSET;
  SetTextColor(kLinkColour, TRUE);
  // The program's own link cursor, else the system's hand.
  m_hLinkCursor = LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(2027));
  if (!m_hLinkCursor) m_hLinkCursor = LoadCursorW(nullptr, IDC_HAND);
  m_hCursor = m_hLinkCursor;
  ModifyStyle(0, 0x100);  // SS_NOTIFY
  UpdateFont(TRUE);
}

bool CUXHyperLink::Inside(POINT p) const {
  HDC dc = GetDC(m_hWnd);
  HGDIOBJ old = SelectObject(dc, m_font.m_hObject);
  SIZE s{};
  GetTextExtentPoint32W(dc, m_strLink.GetString(), m_strLink.GetLength(), &s);
  SelectObject(dc, old);
  ReleaseDC(m_hWnd, dc);
  return p.x >= 0 && p.y >= 0 && p.x < s.cx && p.y < s.cy;
}

bool CUXHyperLink::FocusHere() const {
  HWND f = ::GetFocus();
  return f && (f == m_hWnd || f == ::GetParent(m_hWnd));
}

void CUXHyperLink::OnHover(POINT p) {
  if (Inside(p) || m_strLink.IsEmpty() || FocusHere()) {
    SetTextColor(kLinkHotColour, TRUE);
    SetUnderline(TRUE, TRUE);
  }
  Invalidate();
}

void CUXHyperLink::UnHover() {
  SetTextColor(kLinkColour, TRUE);
  SetUnderline(FALSE, TRUE);
}

void CUXHyperLink::OnMouseMove(POINT p) {
  TRACKMOUSEEVENT t{};
  t.cbSize = sizeof t;
  t.dwFlags = TME_HOVER | TME_LEAVE;
  t.hwndTrack = m_hWnd;
  t.dwHoverTime = 5;
  TrackMouseEvent(&t);
  if (!m_strLink.IsEmpty() && !Inside(p) && !FocusHere()) UnHover();
}

HWND CUXHyperLink::Target(WPARAM* id) const {
  HWND at = ::GetParent(m_hWnd);
  if (!at) return nullptr;
  // Climb to the window that sits directly in the dialog.
  for (HWND up = ::GetParent(at); up && (GetWindowLongPtrW(at, GWL_STYLE) & WS_CHILD); up = ::GetParent(at)) {
    if (dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(up))) break;
    at = up;
  }
  int n = ::GetDlgCtrlID(at);
  if (!n) n = GetDlgCtrlID();
  *id = static_cast<WPARAM>(n);
  return at;
}

void CUXHyperLink::OnLButtonDown(UINT flags) {
  WPARAM id = 0;
  if (HWND to = Target(&id)) PostMessageW(to, WM_NULL, id, 0);
  else PostMessageW(m_hWnd, WM_NULL, flags, 0);
}

BOOL CUXHyperLink::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && GetAsyncKeyState(VK_SPACE) < 0) {
    WPARAM id = 0;
    if (HWND to = Target(&id)) PostMessageW(to, kLinkSpaceMessage, id, msg->lParam);
    return TRUE;
  }
  return CUXStaticText::PreTranslateMessage(msg);
}

BOOL CUXHyperLink::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_LBUTTONDOWN:
      *result = Default();
      OnLButtonDown(static_cast<UINT>(wParam));
      return TRUE;
    case WM_SETCURSOR:
      if (!m_hLinkCursor) return FALSE;
      SetCursor(m_hLinkCursor);
      *result = TRUE;
      return TRUE;
    case WM_MOUSEHOVER: OnHover(at); return TRUE;
    case WM_MOUSELEAVE:
      if (!FocusHere()) UnHover();
      return TRUE;
    case WM_MOUSEMOVE:
      OnMouseMove(at);
      *result = Default();
      return TRUE;
    case WM_SETFOCUS:
      OnHover(POINT{0, 0});
      return CUXStaticText::OnWndMsg(message, wParam, lParam, result);
    case WM_KILLFOCUS:
      OnMouseMove(POINT{0, 0});
      return CUXStaticText::OnWndMsg(message, wParam, lParam, result);
    case WM_KEYUP:
      if (wParam == VK_SPACE) OnLButtonDown(0);
      return CUXStaticText::OnWndMsg(message, wParam, lParam, result);
    default: return CUXStaticText::OnWndMsg(message, wParam, lParam, result);
  }
}

}  // namespace UXStyle
