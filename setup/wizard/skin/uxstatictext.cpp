#include "uxstatictext.h"

#include <cstring>

#include "uxdialog.h"
#include "uxhyperlink.h"
#include "uxskin.h"

namespace UXStyle {

namespace {

constexpr DWORD kSsCenter = 0x1, kSsRight = 0x2;

}  // namespace

CUXStaticText::CUXStaticText() {
  GetDefaultLogFont(&m_lf);
  m_font.CreateFontIndirect(&m_lf);
}

CUXStaticText::~CUXStaticText() {
  delete m_pNext;
  m_pNext = nullptr;
  m_font.DeleteObject();
}

void CUXStaticText::Redraw() {
  if (m_hWnd) RedrawWindow();
}

void CUXStaticText::UpdateFont(BOOL redraw) {
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&m_lf);
  if (redraw) Redraw();
}

void CUXStaticText::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  LOGFONTW def{};
  GetDefaultLogFont(&def);
  m_lf.lfHeight = MulDiv(14, 96, 72);
  m_lf.lfCharSet = ANSI_CHARSET;
  std::memcpy(m_lf.lfFaceName, def.lfFaceName, sizeof m_lf.lfFaceName);
  UpdateFont(TRUE);
  const DWORD style = GetStyle();
  if ((style & 0x3) == kSsCenter) m_nAlign = (m_nAlign & ~0x7) | 2;
  else if ((style & 0x3) == kSsRight) m_nAlign = (m_nAlign & ~0x7) | 4;
  if (!m_bVisible) ShowWindow(SW_HIDE);
  if (m_strText.IsEmpty()) {
    CString t = GetWindowText();
    m_strText = m_strSource = t;
  }
}

void CUXStaticText::SetText(const CString& text, BOOL redraw) {
  m_strText = m_strSource = text;
  if (redraw && m_hWnd) {
    SetWindowText(text);
    Redraw();
  }
}

void CUXStaticText::SetFontSize(int pointSize, BOOL redraw) {
  m_nPointSize = pointSize;
  m_lf.lfHeight = MulDiv(pointSize, 96, 72);
  UpdateFont(redraw && m_hWnd);
}

void CUXStaticText::SetBold(BOOL bold, BOOL redraw) {
  m_lf.lfWeight = bold ? 700 : 400;
  UpdateFont(redraw);
}

void CUXStaticText::SetFaceName(const CString& face, BOOL redraw) {
  std::memset(m_lf.lfFaceName, 0, sizeof m_lf.lfFaceName);
  const int n = face.GetLength() < 31 ? face.GetLength() : 31;
  std::memcpy(m_lf.lfFaceName, face.GetString(), static_cast<size_t>(n) * sizeof(char16_t));
  m_lf.lfCharSet = ANSI_CHARSET;
  UpdateFont(redraw);
}

void CUXStaticText::SetUnderline(BOOL underline, BOOL redraw) {
  m_lf.lfUnderline = underline ? 1 : 0;
  UpdateFont(redraw);
}

void CUXStaticText::SetTextAlign(int flags, BOOL redraw) {
  const int v = (flags & 0x20) ? 0x20 : (flags & 0x10) ? 0x10 : 8;
  int h = 0;
  for (int f : {1, 2, 4})
    if (flags & f) {
      h = f;
      break;
    }
  if (h) m_nAlign = h | v;
  else m_nAlign |= v;
  if (m_hWnd) {
    const DWORD ss = h == 2 ? kSsCenter : h == 4 ? kSsRight : 0;
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>((GetStyle() & ~0x3u) | ss));
    if (redraw) Invalidate(TRUE);
  }
}

void CUXStaticText::SetBackgroundColor(COLORREF c, BOOL redraw) {
  m_crBack = c;
  if (redraw) Redraw();
}

void CUXStaticText::SetTextColor(COLORREF c, BOOL redraw) {
  m_crText = c;
  if (redraw) Redraw();
}

void CUXStaticText::SetBackgroundColor2(COLORREF c, BOOL redraw) {
  m_crBack2 = c;
  if (redraw) Redraw();
}

void CUXStaticText::SetTextColor2(COLORREF c, BOOL redraw) {
  m_crText2 = c;
  if (redraw) Redraw();
}

void CUXStaticText::OnPaint() {
  CPaintDC dc(this);
  RECT r;
  GetClientRect(&r);
  dc.FillSolidRect(&r, m_crBack);
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc.SetTextColor(IsWindowEnabled() ? m_crText : 0xB6B6B6);
  HGDIOBJ oldFont = dc.SelectObject(&m_font);
  int lines = 1;
  for (int i = 0; i < m_strText.GetLength(); ++i)
    if (m_strText.GetAt(i) == u'\n') ++lines;
  const int lineHeight = dc.GetTextExtent(m_strText).cy;
  if (m_nAlign & 0x20) r.top = r.bottom - lines * lineHeight;
  else if (m_nAlign & 0x10) r.top = r.bottom / 2 - (lines * lineHeight) / 2 - 1;
  if (r.top < 0) r.top = 0;
  DrawLabel(&dc, m_strText, &r, m_nAlign);
  dc.SelectObject(oldFont);
  dc.SetTextColor(oldColour);
  dc.SetBkMode(oldMode);
}

void CUXStaticText::DrawLabel(CDC* dc, CString text, RECT* r, int alignment) {
  int p = text.Find(u'&');
  while (p >= 0 && p + 1 < text.GetLength() && text.GetAt(p + 1) == u'&') p = text.Find(u'&', p + 2);
  if (p >= 0) {
    auto* d = dynamic_cast<CUXDialog*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    if (!(d && d->m_bAltPressed) && !AreKeyboardCuesOn()) text.Delete(p);
  }
  UINT format = DT_WORDBREAK;
  if (alignment & 2) format |= DT_CENTER;
  else if (alignment & 4) format |= DT_RIGHT;
  if (alignment & 0x20) format |= DT_BOTTOM;
  dc->DrawText(text, r, format);
}

void CUXStaticText::SendToSegments(UINT message, WPARAM wParam, LPARAM lParam) {
  for (CUXStaticText* s = m_pNext; s; s = s->m_pNext)
    if (s->m_hWnd) s->SendMessage(message, wParam, lParam);
}

LRESULT CUXStaticText::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NULL:
    case kLinkSpaceMessage:
      // A segment's link messages go on to the page.
      if (HWND parent = ::GetParent(m_hWnd)) PostMessageW(parent, message, wParam, lParam);
      break;
    case WM_SETTEXT: m_strText = m_strSource = CString(reinterpret_cast<const char16_t*>(lParam)); break;
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<char16_t*>(lParam);
      const size_t room = static_cast<size_t>(wParam);
      if (out && room) {
        const size_t n = std::min(room - 1, static_cast<size_t>(m_strText.GetLength()));
        std::memcpy(out, m_strText.GetString(), n * sizeof(char16_t));
        out[n] = 0;
      }
      return 1;
    }
    default: break;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}

BOOL CUXStaticText::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_PAINT: OnPaint(); return TRUE;
    case WM_ENABLE:
      SendMessage(WM_SETREDRAW, FALSE);
      *result = Default();
      SendMessage(WM_SETREDRAW, TRUE);
      Invalidate();
      return TRUE;
    case WM_LBUTTONUP: {
      POINT p{};
      GetCursorPos(&p);
      if (HWND parent = ::GetParent(m_hWnd))
        PostMessageW(parent, kStaticClickedMessage, 2, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
      *result = Default();
      return TRUE;
    }
    case WM_SETFOCUS:
      *result = Default();
      SendToSegments(WM_MOUSEHOVER, 0, 0);
      return TRUE;
    case WM_KILLFOCUS:
      *result = Default();
      SendToSegments(WM_MOUSELEAVE, 0, 0);
      return TRUE;
    case WM_KEYUP:
      if (wParam == VK_SPACE) SendToSegments(WM_LBUTTONDOWN, 32, 0);
      *result = Default();
      return TRUE;
    default: return CStatic::OnWndMsg(message, wParam, lParam, result);
  }
}

int CUXStaticText::TextWidth(const CString& text) const {
  HDC dc = GetDC(m_hWnd);
  HGDIOBJ old = SelectObject(dc, m_font.m_hObject);
  SIZE s{};
  GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &s);
  SelectObject(dc, old);
  ReleaseDC(m_hWnd, dc);
  return s.cx;
}

void CUXStaticText::BuildLinkSegments(const std::vector<int>& kinds, const std::vector<int>& second) {
  if (kinds.size() != second.size() || !m_hWnd) return;
  std::vector<CString> pieces;
  SplitString(m_strSource, u";", pieces);
  if (pieces.size() < 2) return;
  m_strText = pieces[0];
  SetWindowText(pieces[0]);
  CUXStaticText* previous = this;
  CString previousText = pieces[0];
  for (size_t i = 1; i < pieces.size(); ++i) {
    const bool link = i - 1 < kinds.size() && kinds[i - 1] == 2;
    CUXStaticText* seg = link ? new CUXHyperLink : new CUXStaticText;
    if (link) static_cast<CUXHyperLink*>(seg)->SetLinkText(pieces[i]);
    RECT r;
    previous->GetClientRect(&r);
    r.left += previous->TextWidth(previousText) + 6;
    HWND h = CreateWindowExW(0, u"STATIC", pieces[i].GetString(),
                             WS_CHILD | WS_VISIBLE | (link ? WS_TABSTOP : 0u), r.left, r.top, r.right - r.left,
                             r.bottom - r.top, previous->m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(0xFFFF)),
                             nullptr, nullptr);
    if (!h || !seg->SubclassWindow(h)) {
      if (h) ::DestroyWindow(h);
      delete seg;
      break;
    }
    seg->SetTextAlign(1 | 8, FALSE);
    seg->SetText(pieces[i], TRUE);
    seg->ShowWindow(SW_SHOW);
    previous->m_pNext = seg;
    previous = seg;
    previousText = pieces[i];
  }
}

void CUXStaticText::LayoutLinkSegments() {
  if (!m_hWnd) return;
  RECT w;
  GetWindowRect(&w);
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&w);
  int previousWidth = TextWidth(m_strText);
  w.right += previousWidth + 6;
  MoveWindow(m_hWnd, w.left, w.top, w.right - w.left, w.bottom - w.top, TRUE);
  bool first = true;
  for (CUXStaticText* s = m_pNext; s; s = s->m_pNext) {
    RECT r;
    s->GetClientRect(&r);
    const int own = s->TextWidth(s->m_strText);
    const int shift = (first && m_strText.IsEmpty()) ? 0 : previousWidth + 6;
    r.left += shift;
    r.right += shift + own;
    MoveWindow(s->m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    previousWidth = own;
    first = false;
  }
}

}  // namespace UXStyle
