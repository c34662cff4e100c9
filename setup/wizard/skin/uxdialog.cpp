#include "uxdialog.h"

#include "classlib/dc.h"
#include "uxbutton.h"
#include "uxeditbox.h"

namespace UXStyle {

namespace {

constexpr DWORD kCaptionButtonStyle = 0x50000080;  // WS_CHILD | WS_VISIBLE | BS_BITMAP

bool is_keyboard(UINT m) {
  return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
}

HWND make_child(HWND parent, const char16_t* cls, DWORD style, RECT r, int id, DWORD ex = 0) {
  return CreateWindowExW(ex, cls, u"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

}  // namespace

CUXDialog::~CUXDialog() {
  delete m_pCloseButton;
  delete m_pMaximizeButton;
  delete m_pMinimizeButton;
  if (m_mask.m_hWnd) m_mask.DestroyWindow();
}

void CUXDialog::ShowMask(BOOL show) {
  m_bMaskShown = show;
  if (m_mask.m_hWnd) m_mask.ShowWindow(show == 1 ? SW_SHOW : SW_HIDE);
  PostMessage(kShowMaskMessage, static_cast<WPARAM>(show), 0);
}

void CUXDialog::PreSubclassWindow() {
  m_bAltPressed = 0;
  CDialog::PreSubclassWindow();
}

BOOL CUXDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ModifyStyle(WS_DLGFRAME | WS_BORDER, 0);
  const DWORD ex = static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE));
  SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(ex & ~(WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)));
  SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(GetStyle() | WS_MINIMIZEBOX));
  RECT w;
  GetWindowRect(&w);
  m_rcPlacement = RECT{w.left, w.top, w.left + 1024, w.top + 600};
  MoveWindow(m_hWnd, w.left, w.top, 1024, 600, TRUE);
  if (m_bHasCloseButton) {
    m_pCloseButton = new CUXButton;
    HWND h = make_child(m_hWnd, u"BUTTON", kCaptionButtonStyle, RECT{1002, 0, 1024, 20}, kCloseButtonId);
    if (h && m_pCloseButton->SubclassWindow(h)) {
      m_pCloseButton->SetCaptionButtonKind(4);
      m_pCloseButton->ShowWindow(SW_SHOW);
    }
  }
  const bool maximize = (GetStyle() & WS_MAXIMIZEBOX) != 0;
  if (maximize) {
    m_pMaximizeButton = new CUXButtonHelper;
    HWND h = make_child(m_hWnd, u"BUTTON", kCaptionButtonStyle, RECT{980, 0, 1002, 20}, kMaximizeButtonId);
    if (h && m_pMaximizeButton->SubclassWindow(h)) m_pMaximizeButton->ShowWindow(SW_SHOW);
  }
  m_pMinimizeButton = new CUXButton;
  const RECT min = maximize ? RECT{958, 0, 980, 20} : RECT{980, 0, 1002, 20};
  if (HWND h = make_child(m_hWnd, u"BUTTON", kCaptionButtonStyle, min, kMinimizeButtonId);
      h && m_pMinimizeButton->SubclassWindow(h)) {
    m_pMinimizeButton->SetCaptionButtonKind(5);
    m_pMinimizeButton->ShowWindow(SW_SHOW);
  }
  RECT c;
  GetClientRect(&c);
  // Transparent: it paints over the dialog and the controls beneath it.
  if (HWND h = make_child(m_hWnd, u"STATIC", WS_CHILD | WS_VISIBLE, c, kMaskId, WS_EX_TRANSPARENT);
      h && m_mask.SubclassWindow(h))
    m_mask.ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CUXDialog::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_SYSKEYDOWN) {
    ++m_nAltCount;
    m_bAltPressed = 1;
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
      if (CWnd::FromHandlePermanent(c)) SendMessageW(c, msg->message, msg->wParam, msg->lParam);
    // Labels draw their underlines now.
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
      if (dynamic_cast<CStatic*>(CWnd::FromHandlePermanent(c))) InvalidateRect(c, nullptr, TRUE);
  }
  // Letters fire mnemonics only once Alt was used, or type into an edit box;
  // other messages with such a wParam (timers, posted page messages) pass.
  // Typed characters arrive here apart from their keys (an input method's
  // text), so a letter's character counts as its key does.
  WPARAM key = msg->wParam;
  if (msg->message == WM_CHAR && key >= u'a' && key <= u'z') key -= 32;
  if (is_keyboard(msg->message) && key >= 65 && key <= 90) {
    HWND focus = ::GetFocus();
    if (!focus) return TRUE;
    const bool edit = dynamic_cast<CUXEditBox*>(CWnd::FromHandlePermanent(focus)) != nullptr;
    if (!((m_nAltCount && m_bAltPressed) || edit)) return TRUE;
    if (m_nAltCount == 1 || m_nAltCount == 3) msg->lParam = 0x20170001;
    m_nAltCount = 2;
  }
  return CDialog::PreTranslateMessage(msg);
}

LRESULT CUXDialog::OnEraseBkgnd(HDC hdc) {
  const LRESULT r = Default();
  CDC* dc = CDC::FromHandle(hdc);
  RECT c;
  GetClientRect(&c);
  dc->FillSolidRect(&c, m_crBackground);
  if (!m_bNoBottomLine) {
    HPEN pen = CreatePen(PS_SOLID, 11, 0xCCCCCC);
    HGDIOBJ old = dc->SelectObject(pen);
    dc->MoveTo(c.left - 15, c.bottom);
    dc->LineTo(c.right + 15, c.bottom);
    dc->SelectObject(old);
    DeleteObject(pen);
  }
  return r;
}

BOOL CUXDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_ERASEBKGND: *result = OnEraseBkgnd(reinterpret_cast<HDC>(wParam)); return TRUE;
    case WM_LBUTTONDOWN:
      if (m_bDragMove == 1) PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, lParam);
      m_bActive = 1;
      *result = Default();
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) <= 1) {
        switch (LOWORD(wParam)) {
          case kCloseButtonId & 0xFFFF: OnCancel(); return TRUE;
          case kMinimizeButtonId & 0xFFFF: ShowWindow(SW_MINIMIZE); return TRUE;
          case kMaximizeButtonId & 0xFFFF:
            ShowWindow(m_bMaximized ? SW_SHOWNORMAL : SW_MAXIMIZE);
            m_bMaximized = !m_bMaximized;
            return TRUE;
          default: break;
        }
      }
      return CDialog::OnWndMsg(message, wParam, lParam, result);
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_INACTIVE) {
        m_bActive = LOWORD(wParam) == WA_ACTIVE;
        InvalidateRect(m_hWnd, nullptr, TRUE);
      }
      *result = Default();
      return TRUE;
    case WM_KILLFOCUS:
      *result = Default();
      m_bActive = 0;
      return TRUE;
    case WM_SETFOCUS: return TRUE;
    default: return CDialog::OnWndMsg(message, wParam, lParam, result);
  }
}

}  // namespace UXStyle
