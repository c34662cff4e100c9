#include "uxeditbox.h"

#include "classlib/dc.h"
#include "uxskin.h"

namespace UXStyle {

namespace {

constexpr int kClearWidth = 25;

}  // namespace

CUXEditBox::CUXEditBox() {
  LOGFONTW def{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof def, &def);
  LOGFONTW face{};
  GetDefaultLogFont(&face);
  m_lf = def;
  for (size_t i = 0; i < LF_FACESIZE; ++i) m_lf.lfFaceName[i] = face.lfFaceName[i];
  m_lf.lfCharSet = ANSI_CHARSET;
  m_strFace = CString(face.lfFaceName);
  m_brBk.CreateSolidBrush(0xFFFFFF);
  m_font.CreateFontIndirect(&m_lf);
}

void CUXEditBox::PreSubclassWindow() {
  CEdit::PreSubclassWindow();
  m_nFontSize = 14;
  ApplyFont();
}

void CUXEditBox::ApplyFont() {
  const std::u16string& face = m_strFace.str();
  size_t i = 0;
  for (; i + 1 < LF_FACESIZE && i < face.size(); ++i) m_lf.lfFaceName[i] = face[i];
  m_lf.lfFaceName[i] = 0;
  m_lf.lfHeight = MulDiv(m_nFontSize, 96, 72);
  m_lf.lfItalic = static_cast<BYTE>(m_bItalic != 0);
  m_lf.lfUnderline = static_cast<BYTE>(m_bUnderline != 0);
  m_lf.lfWeight = m_bBold ? 700 : 400;
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&m_lf);
  if (!m_hWnd) return;
  SetFont(m_font, TRUE);
  RedrawWindow();
}

void CUXEditBox::SetFontFace(const CString& face, BOOL) {
  m_strFace = face;
  ApplyFont();
}

void CUXEditBox::SetNormalBackground(COLORREF background, COLORREF text) {
  m_crNormalBk = background;
  m_crCustomText = text;
}

void CUXEditBox::EnableInnerButton() {
  RECT r;
  GetClientRect(&r);
  r.right -= 24;
  SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
  SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, kClearWidth));
  m_bInnerButton = 1;
}

void CUXEditBox::MakeClearButton() {
  if (!m_bInnerButton || m_btnClear.m_hWnd || !m_hWnd) return;
  RECT r;
  GetClientRect(&r);
  r.left = r.right - kClearWidth;
  if (!m_btnClear.CreateEx(0, u"Button", u"", WS_CHILD, r, this, kClearId)) return;
  m_btnClear.SetColor(kNormalBk, 0xFFFFFF, FALSE);
  m_btnClear.SetColor(kNormalText, 0x0A0A0A, FALSE);
  m_btnClear.SetColor(kHotBk, 0xF9F9F9, FALSE);
  m_btnClear.SetColor(kHotText, 0x0A0A0A, FALSE);
}

// Shown while the field holds text and has the focus.
void CUXEditBox::ShowClearButton(bool focusedNow) {
  MakeClearButton();
  if (!m_btnClear.m_hWnd) return;
  const bool show = focusedNow && GetWindowTextLengthW(m_hWnd) > 0;
  if (show != (m_btnClear.IsWindowVisible() != 0)) m_btnClear.ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  if (show) m_btnClear.Invalidate();
}

void CUXEditBox::UpdateLook() {
  if (!m_hWnd) return;
  const bool enabled = IsWindowEnabled();
  COLORREF border;
  if (!enabled) {
    border = 0xDDDDDD;
  } else if (m_bFocused || (m_btnClear.m_hWnd && m_btnClear.m_bPressed)) {
    border = 0x8D8300;
    m_crText = 0x0A0A0A;
    if (m_btnClear.m_hWnd && GetWindowTextLengthW(m_hWnd) > 0) {
      m_btnClear.ShowWindow(SW_SHOWNA);
      m_btnClear.Invalidate();
    }
  } else if (m_btnClear.m_hWnd && m_btnClear.m_bHot) {
    border = 0x8D8300;
    m_crText = 0x0A0A0A;
  } else if (m_bHot) {
    border = 0x333333;
  } else {
    border = 0x8C8C8C;
    m_crText = 0x0A0A0A;
    ShowClearButton(m_bFocused != 0);
  }
  m_crBk = 0xFFFFFF;
  if (enabled && m_crNormalBk != 0xFFFFFF) m_crText = m_crCustomText;
  m_brBk.DeleteObject();
  m_brBk.CreateSolidBrush(m_crBk);
  m_crBorder = border;
  // The border lies around the client area, on the parent.
  HWND parent = ::GetParent(m_hWnd);
  if (!parent) return;
  RECT r;
  GetClientRect(&r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ::ClientToScreen(m_hWnd, &a);
  ::ClientToScreen(m_hWnd, &b);
  ::ScreenToClient(parent, &a);
  ::ScreenToClient(parent, &b);
  HDC dc = ::GetDC(parent);
  HBRUSH brush = CreateSolidBrush(border);
  for (int i = 1; i <= 2; ++i) {
    const RECT f{a.x - i, a.y - i, b.x + i, b.y + i};
    ::FrameRect(dc, &f, brush);
  }
  ::DeleteObject(brush);
  ::ReleaseDC(parent, dc);
}

BOOL CUXEditBox::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_SYSKEYDOWN && GetKeyState(VK_MENU) < 0 && (msg->wParam == VK_DOWN || msg->wParam == VK_UP) &&
      ::GetFocus() == m_hWnd)
    return TRUE;
  return CEdit::PreTranslateMessage(msg);
}

BOOL CUXEditBox::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case OCM_COMMAND:
      switch (HIWORD(wParam)) {
        case EN_KILLFOCUS:
          m_bFocused = 0;
          UpdateLook();
          HideCaret(m_hWnd);
          Invalidate();
          *result = 0;
          return TRUE;
        case EN_SETFOCUS:
          m_bFocused = 1;
          if (m_btnClear.m_hWnd && m_btnClear.IsWindowEnabled()) ShowClearButton(true);
          UpdateLook();
          *result = 0;
          return TRUE;
        case EN_CHANGE:
          ShowClearButton(m_bFocused != 0);
          Invalidate();
          return FALSE;  // the parent hears it too
        default: break;
      }
      break;
    case OCM_CTLCOLOREDIT:
    case OCM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      UpdateLook();
      SetTextColor(dc, m_crText);
      SetBkColor(dc, m_crBk);
      SetBkMode(dc, TRANSPARENT);
      *result = reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_brBk));
      return TRUE;
    }
    case WM_MOUSEMOVE: {
      *result = Default();
      POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      ::ClientToScreen(m_hWnd, &p);
      if (::WindowFromPoint(p) == m_hWnd && !m_bHot) {
        m_bHot = 1;
        Invalidate();
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, m_hWnd, 0};
        TrackMouseEvent(&t);
      }
      return TRUE;
    }
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
      m_bHot = message == WM_MOUSEHOVER;
      UpdateLook();
      *result = 0;
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) != kClearId) break;
      SetWindowText(CString(u""));
      SetFocus();
      UpdateLook();
      if (HWND parent = ::GetParent(m_hWnd))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
      *result = 0;
      return TRUE;
    case WM_LBUTTONDOWN:
      *result = Default();
      Invalidate();
      return TRUE;
    case WM_KEYDOWN:
      Invalidate();
      *result = Default();
      return TRUE;
    default: break;
  }
  return CEdit::OnWndMsg(message, wParam, lParam, result);
}

}  // namespace UXStyle
