#include "uxradiobutton.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "classlib/module.h"
#include "uxdialog.h"
#include "uxskin.h"

namespace UXStyle {

namespace {

constexpr LRESULT kDlgcRadio = 0x40;  // DLGC_RADIOBUTTON

bool is_radio_member(HWND h) { return h && (SendMessageW(h, WM_GETDLGCODE, 0, 0) & kDlgcRadio); }

// A check box answers as a radio does (so it takes part in the walk) but its
// state is the user's own choice.
bool is_check_box(HWND h) {
  CWnd* w = CWnd::FromHandlePermanent(h);
  if (dynamic_cast<CUXCheckBox*>(w)) return true;
  if (dynamic_cast<CUXRadioButton*>(w)) return false;
  const DWORD t = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)) & 0xF;
  return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}

void draw_circle(HDC dc, int cx, int cy, int r, COLORREF c) {
  int x = r, y = 0, err = 1 - r;
  while (x >= y) {
    for (POINT p : {POINT{x, y}, POINT{y, x}, POINT{-y, x}, POINT{-x, y}, POINT{-x, -y}, POINT{-y, -x}, POINT{y, -x},
                    POINT{x, -y}})
      SetPixelV(dc, cx + p.x, cy + p.y, c);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

// A copy of an image with each pixel that is not the key changed.
HBITMAP derived(HBITMAP from, int w, int h, COLORREF key, int code) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  std::vector<DWORD> px(static_cast<size_t>(w) * static_cast<size_t>(h));
  HDC screen = GetDC(nullptr);
  if (!GetDIBits(screen, from, 0, static_cast<UINT>(h), px.data(), &bi, DIB_RGB_COLORS)) {
    ReleaseDC(nullptr, screen);
    return nullptr;
  }
  const DWORD keyPx = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
  for (DWORD& p : px) {
    if ((p & 0xFFFFFF) == keyPx) continue;
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (code == -2) {
      const int y = static_cast<int>(0.299 * r + 0.587 * g + 0.114 * b);
      p = (static_cast<DWORD>(y) << 16) | (static_cast<DWORD>(y) << 8) | static_cast<DWORD>(y);
    } else {
      auto dark = [](int c) { return static_cast<DWORD>(c - 0.25 * c); };
      p = (dark(r) << 16) | (dark(g) << 8) | dark(b);
    }
  }
  void* bits = nullptr;
  HBITMAP out = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (out && bits) std::memcpy(bits, px.data(), px.size() * sizeof(DWORD));
  ReleaseDC(nullptr, screen);
  return out;
}

}  // namespace

void UpdateRadioGroup(HWND self, bool standard) {
  HWND dialog = ::GetParent(self);
  if (!dialog) return;
  // The group's first member.
  HWND first = self;
  for (;;) {
    if (GetWindowLongPtrW(first, GWL_STYLE) & WS_GROUP) break;
    HWND prev = GetNextDlgGroupItem(dialog, first, TRUE);
    if (!prev || !is_radio_member(prev)) break;
    if (prev == self) return;  // round the group: no first member
    first = prev;
  }
  HWND at = first;
  // The walk skips hidden and disabled members, so it may never come back to
  // a first member that is one of them: each member is visited once.
  std::vector<HWND> visited;
  do {
    if (!is_radio_member(at) || std::find(visited.begin(), visited.end(), at) != visited.end()) break;
    visited.push_back(at);
    if (!is_check_box(at)) {
      const bool on = at == self && (GetWindowLongPtrW(at, GWL_STYLE) & 0x9);
      auto* r = dynamic_cast<CUXRadioButton*>(CWnd::FromHandlePermanent(at));
      if (r && !standard) r->SetCheck(on ? 1 : 0);
      else SendMessageW(at, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
      InvalidateRect(at, nullptr, TRUE);
    }
    at = GetNextDlgGroupItem(dialog, at, FALSE);
  } while (at && at != first);
}

CUXRadioButton::CUXRadioButton() {
  LOGFONTW def{};
  GetDefaultLogFont(&def);
  std::memcpy(m_lf.lfFaceName, def.lfFaceName, sizeof m_lf.lfFaceName);
  ResetColours(FALSE);
}

CUXRadioButton::~CUXRadioButton() {
  FreeMarks();
  m_font.DeleteObject();
}

void CUXRadioButton::FreeMarks() {
  for (UXButtonImage& e : m_marks) FreeButtonImage(e);
  m_pImageSource = nullptr;
}

void CUXRadioButton::ResetColours(BOOL redraw) {
  m_crBack = 0xFFFFFF;
  m_crText = m_crDot = m_bWhite ? 0xFFFFFF : 0x0A0A0A;
  if (redraw && m_hWnd) Invalidate();
}

void CUXRadioButton::SetFontSize(int pointSize, BOOL apply) {
  if (!apply) return;
  m_lf.lfHeight = MulDiv(pointSize, 96, 72);
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&m_lf);
  if (!m_hWnd) return;
  AutoSize();
  RedrawWindow();
}

int CUXRadioButton::LoadMarkImage(int index, UINT bitmapId, COLORREF key, int secondId, COLORREF secondKey) {
  if (index < 0 || index >= 10) return 1;
  UXButtonImage& e = m_marks[index];
  FreeButtonImage(e);
  e.image = LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(bitmapId));
  if (!e.image) return 0;
  e.key = key;
  BITMAP bm{};
  bool failed = !GetObjectW(e.image, sizeof bm, &bm);
  if (!failed) {
    e.width = bm.bmWidth;
    e.height = bm.bmHeight;
    UXButtonImage second{};
    if (secondId == -2 || secondId == -3) {
      second.image = derived(e.image, e.width, e.height, key, secondId);
      second.key = key;
    } else if (secondId > 0) {
      second.image = LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(static_cast<UINT>(secondId)));
      second.key = secondKey;
    }
    failed = !MakeImageMask(e);
    if (!failed && second.image) {
      BITMAP sb{};
      failed = !GetObjectW(second.image, sizeof sb, &sb);
      second.width = sb.bmWidth;
      second.height = sb.bmHeight;
      if (!failed) failed = !MakeImageMask(second);
      if (index != 1) FreeButtonImage(m_marks[1]);
      m_marks[1] = second;
    }
  }
  if (failed) {
    FreeMarks();
    return 1;
  }
  return 0;
}

void CUXRadioButton::SetMarkImages(const void* source) {
  if (source) {
    for (int i = 0; i < 8; ++i)
      LoadMarkImage(i, static_cast<UINT>(m_bWhite ? 2073 + i : 2001 + 2 * i), 0xFFFFFF);
    LoadMarkImage(8, 2093, 0xFFFFFF);
    LoadMarkImage(9, 2094, 0xFFFFFF);
    m_pImageSource = m_marks[0].image ? source : nullptr;
  }
  AutoSize();
}

void CUXRadioButton::AutoSize() {
  if (!m_hWnd) return;
  CString text = GetWindowText();
  std::vector<CString> lines;
  for (int at = text.Find(u'\n'); at >= 0; at = text.Find(u'\n')) {
    lines.push_back(text.Left(at));
    text = text.Mid(at + 1);
  }
  lines.push_back(text);
  HDC dc = GetDC(m_hWnd);
  HGDIOBJ old = SelectObject(dc, m_font.m_hObject);
  LONG w = 0, h = 0;
  for (const CString& l : lines) {
    SIZE s{};
    GetTextExtentPoint32W(dc, l.GetString(), l.GetLength(), &s);
    if (s.cx > w) w = s.cx;
    if (s.cy > h) h = s.cy;
  }
  SelectObject(dc, old);
  ReleaseDC(m_hWnd, dc);
  SetWindowPos(nullptr, 0, 0, m_nMarkSize / 2 + m_nLabelOffset + w, h * static_cast<LONG>(lines.size()) + 2,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUXRadioButton::PreSubclassWindow() {
  SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(GetStyle() | 0x404B));
  LOGFONTW def{};
  GetDefaultLogFont(&def);
  m_lf.lfHeight = MulDiv(14, 96, 72);
  std::memcpy(m_lf.lfFaceName, def.lfFaceName, sizeof m_lf.lfFaceName);
  m_lf.lfCharSet = ANSI_CHARSET;
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&m_lf);
  AutoSize();
  RedrawWindow();
  SetFont(m_font, TRUE);
  ResetColours(TRUE);
}

BOOL CUXRadioButton::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDBLCLK) msg->message = WM_LBUTTONDOWN;
  if (msg->message == WM_KEYDOWN && m_bPressed) return TRUE;
  return CButton::PreTranslateMessage(msg);
}

LRESULT CUXRadioButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSKEYDOWN) RedrawWindow();
  return CButton::WindowProc(message, wParam, lParam);
}

void CUXRadioButton::GroupUpdate() {
  m_bKeyboardCues = 1;
  if (::GetFocus() != m_hWnd) SetFocus();
  UpdateRadioGroup(m_hWnd, false);
}

void CUXRadioButton::DrawItem(DRAWITEMSTRUCT* item) {
  CDC* dc = item ? CDC::FromHandle(item->hDC) : nullptr;
  if (!dc) return;
  if (auto* d = dynamic_cast<CUXDialog*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))))
    m_bKeyboardCues = d->m_bAltPressed == 1 ? 1 : 0;
  m_bFocused = (item->itemState & ODS_FOCUS) ? 1 : 0;
  m_bDisabled = (item->itemState & ODS_DISABLED) ? 1 : 0;
  m_bDrawnChecked = m_nCheck == 1;
  dc->SetBkMode(TRANSPARENT);
  RECT client;
  GetClientRect(&client);
  if (m_bFillBackground) dc->FillSolidRect(&client, m_crBack);
  else DrawBackground(dc, &client);
  DrawBorder(dc, &client);
  CString text = GetWindowText();
  RECT textRect = item->rcItem;
  if (!text.IsEmpty()) DrawLabel(dc, text, &item->rcItem, &textRect, m_bDrawnChecked, m_bDisabled);
  if (m_pImageSource) {
    if (m_marks[0].image) DrawMark(dc, !text.IsEmpty(), &item->rcItem, &textRect, m_bDrawnChecked, m_bDisabled);
    return;
  }
  draw_circle(dc->m_hDC, 7, 7, 7, (m_bHot || m_bDrawnChecked) ? m_crText : m_crBack);
  if (m_nCheck) {
    for (int r : {3, 2, 1}) draw_circle(dc->m_hDC, 7, 7, r, m_crDot);
    HPEN pen = CreatePen(PS_SOLID, 2, m_crDot);
    HGDIOBJ old = dc->SelectObject(pen);
    Ellipse(dc->m_hDC, 5, 5, 9, 9);
    dc->SelectObject(old);
    DeleteObject(pen);
  }
}

void CUXRadioButton::DrawLabel(CDC* dc, CString text, RECT*, RECT* textRect, BOOL, BOOL) {
  HGDIOBJ oldFont = dc->SelectObject(&m_font);
  const COLORREF oldColour = dc->SetTextColor(m_crText);
  textRect->left = m_nMarkSize / 2 + m_nLabelOffset;
  int p = text.Find(u'&');
  if (p >= 0 && p + 1 < text.GetLength() && text.GetAt(p + 1) == u'&') p = text.Find(u'&', p + 2);
  if (p >= 0 && !m_bKeyboardCues && !AreKeyboardCuesOn()) text.Delete(p);
  dc->DrawText(text, textRect, DT_WORDBREAK);
  dc->SetTextColor(oldColour);
  dc->SelectObject(oldFont);
}

void CUXRadioButton::DrawMark(CDC* dc, BOOL hasText, RECT* itemRect, RECT*, BOOL checked, BOOL disabled) {
  int index;
  if (disabled) index = checked ? 2 : 3;
  else if (m_bPressed && m_pImageSource) index = m_bPressedOnChecked ? 8 : 9;
  else if (checked) index = m_bHot ? 1 : m_bFocused ? 4 : 0;
  else index = m_bHot ? 6 : m_bFocused ? 5 : 7;
  const UXButtonImage& img = m_marks[index];
  if (!img.image) return;
  const int x = hasText ? itemRect->left : itemRect->left + (itemRect->right - itemRect->left - img.width) / 2;
  const int y = itemRect->top;
  HDC mem = CreateCompatibleDC(dc->m_hDC);
  HGDIOBJ old = SelectObject(mem, img.mask);
  BitBlt(dc->m_hDC, x, y, img.width, img.height, mem, 0, 0, SRCCOPY);
  SelectObject(mem, img.image);
  BitBlt(dc->m_hDC, x, y, img.width, img.height, mem, 0, 0, SRCPAINT);
  SelectObject(mem, old);
  DeleteDC(mem);
}

void CUXRadioButton::OnMouseMove(UINT flags) {
  Default();
  if ((flags & MK_LBUTTON) && !m_bHot) return;
  POINT p{};
  GetCursorPos(&p);
  if (::WindowFromPoint(p) == m_hWnd && GetActiveWindow()) {
    if (!m_bHot) {
      m_bHot = 1;
      Invalidate();
      TRACKMOUSEEVENT t{};
      t.cbSize = sizeof t;
      t.dwFlags = TME_LEAVE;
      t.hwndTrack = m_hWnd;
      TrackMouseEvent(&t);
    }
  } else if (m_bHot) {
    m_bHot = 0;
    Invalidate();
  }
}

BOOL CUXRadioButton::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam)); return TRUE;
    case OCM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      GroupUpdate();
      return TRUE;
    case WM_GETDLGCODE: *result = Default() | kDlgcRadio; return TRUE;
    case OCM_CTLCOLORBTN: *result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)); return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      m_bPressed = message == WM_LBUTTONDOWN;
      m_bPressedOnChecked = m_nCheck == 1;
      *result = Default();
      if (m_bGroup) GroupUpdate();
      Invalidate();
      return TRUE;
    case WM_MOUSELEAVE:
      if (m_bHot) {
        m_bHot = 0;
        Invalidate();
      }
      return TRUE;
    case WM_SETFOCUS:
      *result = Default();
      if (m_bGroup) GroupUpdate();
      return TRUE;
    default: return CButton::OnWndMsg(message, wParam, lParam, result);
  }
}

void CUXCheckBox::PreSubclassWindow() {
  CUXRadioButton::PreSubclassWindow();
  ResetColours(TRUE);
  SetMarkImages(this);
}

void CUXCheckBox::SetMarkImages(const void* source) {
  if (source) {
    m_nLabelOffset = 15;
    static const UINT dark[] = {2047, 2044, 2028, 2029, 2042, 2043, 2045, 2048, 2095, 2096};
    static const UINT white[] = {2087, 2085, 2081, 2082, 2083, 2084, 2086, 2088, 2095, 2096};
    for (int i = 0; i < 10; ++i) LoadMarkImage(i, m_bWhite ? white[i] : dark[i], 0xFFFFFF);
    m_pImageSource = m_marks[0].image ? source : nullptr;
  }
  AutoSize();
}

BOOL CUXCheckBox::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case OCM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      m_bKeyboardCues = 1;
      if (::GetFocus() != m_hWnd) SetFocus();
      m_nCheck = 1 - m_nCheck;
      Invalidate();
      return TRUE;
    case WM_SETFOCUS:
      *result = Default();
      m_bFocused = 1;
      return TRUE;
    default: return CUXRadioButton::OnWndMsg(message, wParam, lParam, result);
  }
}

namespace {
HFONT segoe(int height) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = 400;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = 0x20;  // FF_SWISS
  std::memcpy(lf.lfFaceName, u"Segoe UI", sizeof u"Segoe UI");
  return CreateFontIndirectW(&lf);
}
}  // namespace

void CStdCheckBox::SetFontHeight(int height) {
  m_font.DeleteObject();
  m_font.Attach(segoe(height));
  SetFont(m_font, TRUE);
}

int CStdCheckBox::SetColor(int index, COLORREF colour, BOOL redraw) {
  const int i = index & 0xFF;
  if (i > 5) return 1;
  m_colors[i] = colour;
  if (redraw && m_hWnd) Invalidate();
  return 0;
}

void CStdRadioButton::SetFontHeight(int height) {
  m_font.DeleteObject();
  m_font.Attach(segoe(height));
  SetFont(m_font, TRUE);
}

BOOL CStdRadioButton::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDBLCLK) msg->message = WM_LBUTTONDOWN;
  if (msg->message == WM_KEYDOWN && m_bPressed) return TRUE;
  return CButton::PreTranslateMessage(msg);
}

BOOL CStdRadioButton::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  auto group = [&] {
    m_bKeyboardCues = 1;
    if (::GetFocus() != m_hWnd) SetFocus();
    UpdateRadioGroup(m_hWnd, true);
  };
  switch (message) {
    case OCM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      group();
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      m_bPressed = message == WM_LBUTTONDOWN;
      m_bPressedOnChecked = SendMessage(BM_GETCHECK) == BST_CHECKED;
      *result = Default();
      group();
      if (message == WM_LBUTTONUP) Invalidate();
      return TRUE;
    default: return CButton::OnWndMsg(message, wParam, lParam, result);
  }
}

}  // namespace UXStyle
