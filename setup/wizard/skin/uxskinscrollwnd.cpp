#include "uxskinscrollwnd.h"

#include <unordered_map>

#include "classlib/dc.h"
#include "uxframewnd.h"
#include "uxlistctrl.h"

namespace UXStyle {

namespace {

// The wrapper of each wrapped control. Kept beside the control rather than in
// its user data, which some controls use for themselves.
std::unordered_map<HWND, CUXSkinScrollWnd*>& wrapped() {
  thread_local std::unordered_map<HWND, CUXSkinScrollWnd*> map;
  return map;
}

RECT rect_in_parent(HWND h) {
  RECT r;
  ::GetWindowRect(h, &r);
  HWND parent = ::GetParent(h);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  if (parent && (GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD)) {
    ::ScreenToClient(parent, &a);
    ::ScreenToClient(parent, &b);
  }
  return RECT{a.x, a.y, b.x, b.y};
}

}  // namespace

CUXSkinScrollWnd* CUXSkinScrollWnd::FromControl(HWND control) {
  auto it = wrapped().find(control);
  return it == wrapped().end() ? nullptr : it->second;
}

BOOL CUXSkinScrollWnd::Init(CWnd* control, HBITMAP skin) {
  if (!control || !control->m_hWnd || m_hWnd) return FALSE;
  HWND h = control->m_hWnd;
  m_hBmpScroll = skin;
  m_nScrollWid = 17;
  const RECT outer = rect_in_parent(h);
  RECT inner{0, 0, outer.right - outer.left, outer.bottom - outer.top};
  // A top-level control (a combo box's list) gets a top-level wrapper with the
  // same owner, and becomes its child.
  const bool topLevel = !(GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD);
  DWORD style = (topLevel ? WS_POPUP : WS_CHILD) | 0x100;
  // Its own visibility: a page wraps its controls before it is shown itself.
  if (GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE) style |= WS_VISIBLE;
  const DWORD controlEx = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE));
  DWORD ex = (controlEx & WS_EX_TOOLWINDOW) ? WS_EX_TOOLWINDOW | WS_EX_TOPMOST : 0;
  const DWORD controlStyle = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE));
  if (m_pOwner && m_pOwner->m_pList == control) {
    // A skinned list draws its own frame; the wrapper's frame window has it.
    SetWindowLongPtrW(h, GWL_STYLE, static_cast<LONG_PTR>(controlStyle & ~WS_BORDER));
    SetWindowLongPtrW(h, GWL_EXSTYLE, static_cast<LONG_PTR>(controlEx & ~0x00800000u));
    inner.right -= 1;
    inner.bottom -= 1;
    if (auto* list = dynamic_cast<CUXListCtrl*>(control)) list->SetBorder(0);
  } else if (controlStyle & WS_BORDER) {
    SetWindowLongPtrW(h, GWL_STYLE, static_cast<LONG_PTR>(controlStyle & ~WS_BORDER));
    style |= WS_BORDER;
    inner.right -= 2 * GetSystemMetrics(SM_CXBORDER);
    inner.bottom -= 2 * GetSystemMetrics(SM_CYBORDER);
  }
  const DWORD nowEx = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE));
  if (nowEx & WS_EX_CLIENTEDGE) {
    SetWindowLongPtrW(h, GWL_EXSTYLE, static_cast<LONG_PTR>(nowEx & ~WS_EX_CLIENTEDGE));
    ex |= WS_EX_CLIENTEDGE;
    inner.right -= 2 * GetSystemMetrics(SM_CXEDGE);
    inner.bottom -= 2 * GetSystemMetrics(SM_CYEDGE);
  }
  HWND parent = ::GetParent(h);
  if (!CreateEx(ex | WS_EX_CONTROLPARENT, nullptr, u"CUXSkinScrollWnd", style, outer, CWnd::FromHandle(parent),
                static_cast<UINT>(::GetDlgCtrlID(h))))
    return FALSE;
  ::SetWindowPos(m_hWnd, h, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  m_wndLimit.CreateEx(WS_EX_CONTROLPARENT, nullptr, u"LIMIT", WS_CHILD | WS_VISIBLE | 0x00010000, RECT{}, this,
                      kLimitId);
  m_sbHorz.Create(WS_CHILD | SBS_HORZ, RECT{0, 0, 17, 17}, this, kHorzId);
  m_sbVert.Create(WS_CHILD | SBS_VERT, RECT{0, 0, 17, 17}, this, kVertId);
  m_sbHorz.SetBitmap(skin);
  m_sbVert.SetBitmap(skin);
  m_pWnd = control;
  if (topLevel)
    SetWindowLongPtrW(h, GWL_STYLE, (GetWindowLongPtrW(h, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD);
  ::SetParent(h, m_wndLimit.m_hWnd);
  wrapped()[h] = this;
  m_funOldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookProc)));
  ::SetWindowPos(h, nullptr, inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  SetTimer(kSyncTimer, 500);
  return TRUE;
}

void CUXSkinScrollWnd::Sync(int bar, CSkinScrollBar& skinned, bool enable) {
  SCROLLINFO mine{}, theirs{};
  theirs.cbSize = sizeof theirs;
  theirs.fMask = SIF_ALL;
  if (!::GetScrollInfo(Control(), bar, &theirs)) return;
  skinned.GetScrollInfo(&mine, SIF_ALL);
  if (mine.nMin == theirs.nMin && mine.nMax == theirs.nMax && mine.nPos == theirs.nPos && mine.nPage == theirs.nPage)
    return;
  theirs.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  skinned.SetScrollInfo(&theirs, TRUE);
  if (enable) skinned.EnableWindow(theirs.nMax >= static_cast<int>(theirs.nPage));
}

LRESULT CUXSkinScrollWnd::HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CUXSkinScrollWnd* self = FromControl(hwnd);
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  WNDPROC old = self->m_funOldProc;
  if (message == WM_DESTROY) {
    DetachSkinScroll(self);
    return CallWindowProcW(old, hwnd, message, wParam, lParam);
  }
  RECT window{};
  if (message == WM_NCCALCSIZE && wParam) window = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
  const LRESULT result = CallWindowProcW(old, hwnd, message, wParam, lParam);
  if (self->m_bOp) return result;
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const bool left = (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
  if (message == WM_ERASEBKGND) {
    if (style & WS_VSCROLL) self->Sync(SB_VERT, self->m_sbVert, true);
    if (style & WS_HSCROLL) self->Sync(SB_HORZ, self->m_sbHorz, true);
  } else if (message == WM_NCCALCSIZE && wParam) {
    RECT& client = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
    const int b = GetSystemMetrics(SM_CXVSCROLL), w = self->m_nScrollWid;
    if (style & WS_VSCROLL) {
      if (left)
        client.left += w - b;
      else
        client.right += b - w;
    }
    if (style & WS_HSCROLL) client.bottom += b - w;
    // In the wrapper's client coordinates: the control's top left lies at its origin.
    const RECT c{client.left - window.left, client.top - window.top, client.right - window.left,
                 client.bottom - window.top};
    const UINT show = SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;
    const UINT hide = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW;
    if (style & WS_VSCROLL)
      self->m_sbVert.SetWindowPos(nullptr, left ? c.left - w : c.right, c.top, w, c.bottom - c.top, show);
    else
      self->m_sbVert.SetWindowPos(nullptr, 0, 0, 0, 0, hide);
    if (style & WS_HSCROLL)
      self->m_sbHorz.SetWindowPos(nullptr, c.left, c.bottom, c.right - c.left, w, show);
    else
      self->m_sbHorz.SetWindowPos(nullptr, 0, 0, 0, 0, hide);
    self->m_nAngleType = (style & WS_VSCROLL) && (style & WS_HSCROLL) ? (left ? 1 : 2) : 0;
    self->PostMessage(kLayoutMessage, (style & WS_VSCROLL) != 0, left);
  }
  return result;
}

// Notifications the wrapped control's own object left go on up.
static BOOL forward_up(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_NOTIFY && message != WM_COMMAND) return FALSE;
  HWND parent = ::GetParent(h);
  if (!parent) return FALSE;
  *result = SendMessageW(parent, message, wParam, lParam);
  return TRUE;
}

BOOL CUXSkinScrollWnd::LimitWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return forward_up(m_hWnd, message, wParam, lParam, result) || CWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL CUXSkinScrollWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (forward_up(m_hWnd, message, wParam, lParam, result)) return TRUE;
  switch (message) {
    case WM_SIZE: {
      *result = Default();
      const int cx = LOWORD(lParam), cy = HIWORD(lParam);
      if (cx && cy && m_wndLimit.m_hWnd && Control())
        ::SetWindowPos(Control(), nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      return TRUE;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
      HWND from = reinterpret_cast<HWND>(lParam);
      CSkinScrollBar& bar = message == WM_VSCROLL ? m_sbVert : m_sbHorz;
      if (from != bar.m_hWnd || !Control()) break;
      m_bOp = 1;
      ::SendMessageW(Control(), message, MAKEWPARAM(LOWORD(wParam), HIWORD(wParam)), 0);
      m_bOp = 0;
      if (LOWORD(wParam) != SB_THUMBTRACK) Sync(message == WM_VSCROLL ? SB_VERT : SB_HORZ, bar, false);
      *result = 0;
      return TRUE;
    }
    case WM_TIMER:
      if (wParam != kSyncTimer || !Control()) break;
      if (m_sbVert.IsWindowVisible() && !m_sbVert.IsDragging()) Sync(SB_VERT, m_sbVert, false);
      if (m_sbHorz.IsWindowVisible() && !m_sbHorz.IsDragging()) Sync(SB_HORZ, m_sbHorz, false);
      *result = 0;
      return TRUE;
    case kLayoutMessage: {
      if (!Control() || !m_wndLimit.m_hWnd) break;
      RECT limit;
      GetClientRect(&limit);
      const int w = m_nScrollWid;
      const bool left = lParam != 0;
      if (m_sbHorz.IsWindowVisible()) limit.bottom -= w;
      if (wParam) (left ? limit.left : limit.right) += left ? w : -w;
      m_wndLimit.SetWindowPos(nullptr, limit.left, limit.top, limit.right - limit.left, limit.bottom - limit.top,
                              SWP_NOZORDER | SWP_NOACTIVATE);
      ::SetWindowPos(Control(), nullptr, wParam && left ? -w : 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      *result = 0;
      return TRUE;
    }
    case WM_PAINT: {
      CPaintDC dc(this);
      if (m_nAngleType && m_hBmpScroll) {
        RECT r;
        GetClientRect(&r);
        const int s = m_nScrollWid;
        HDC src = CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(src, m_hBmpScroll);
        BITMAP bm{};
        GetObjectW(m_hBmpScroll, sizeof bm, &bm);
        const int cell = bm.bmWidth / 9, row = bm.bmHeight / 3;
        const int x = m_nAngleType == 1 ? r.left : r.right - s;
        ::BitBlt(dc, x, r.bottom - s, s, s, src, 8 * cell, (m_nAngleType == 1 ? 1 : 0) * row, SRCCOPY);
        ::SelectObject(src, old);
        DeleteDC(src);
      }
      *result = 0;
      return TRUE;
    }
    case WM_DESTROY:
      m_bGoing = true;
      break;
    default: break;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, result);
}

void CUXSkinScrollWnd::PostNcDestroy() {
  // Without a frame window of its own the owner object goes with this window.
  if (m_pOwner && !m_pOwner->m_hWnd) delete m_pOwner;
}

void DetachSkinScroll(CUXSkinScrollWnd* skin) {
  HWND control = skin->Control();
  if (!control) return;
  SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(skin->m_funOldProc));
  wrapped().erase(control);
  skin->m_pWnd = nullptr;
  if (skin->m_bGoing) return;
  CUXFrameWnd* owner = skin->m_pOwner;
  HWND outer = owner && owner->m_hWnd ? owner->m_hWnd : skin->m_hWnd;
  const RECT r = rect_in_parent(outer);
  if (GetWindowLongPtrW(outer, GWL_STYLE) & WS_CHILD) {
    ::SetParent(control, ::GetParent(outer));
  } else {
    // A top-level control goes back to the top level, owned as the wrapper is.
    SetWindowLongPtrW(control, GWL_STYLE,
                      (GetWindowLongPtrW(control, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_CHILD)) | WS_POPUP);
    ::SetParent(control, nullptr);
    SetWindowLongPtrW(control, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(::GetWindow(outer, GW_OWNER)));
  }
  ::SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The raw call: the objects are deleted as their windows end.
  ::DestroyWindow(outer);
}

CUXFrameWnd* AttachSkinScroll(CWnd* control, HBITMAP skin, const RECT* margins) {
  if (!control || !control->m_hWnd) return nullptr;
  auto* frame = new CUXFrameWnd;
  frame->m_bFrame = 1;
  frame->m_wndSkin.m_pOwner = frame;
  if (auto* list = dynamic_cast<CUXListCtrl*>(CWnd::FromHandlePermanent(control->m_hWnd))) {
    // A skinned list gets a frame window of its own around the wrapper.
    frame->m_bFrame = list->HasBorder();
    frame->m_pList = list;
    HWND h = list->m_hWnd;
    const RECT r = rect_in_parent(h);
    const DWORD listEx = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE));
    DWORD ex = WS_EX_CONTROLPARENT | (listEx & WS_EX_CLIENTEDGE);
    if (listEx & WS_EX_TOOLWINDOW) ex |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    SetWindowLongPtrW(h, GWL_EXSTYLE, static_cast<LONG_PTR>(listEx & ~WS_EX_CLIENTEDGE));
    const DWORD style = WS_CHILD | (GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE ? WS_VISIBLE : 0);
    if (!frame->CreateEx(ex, nullptr, u"CUXFrameWnd", style, r, CWnd::FromHandle(::GetParent(h)),
                         static_cast<UINT>(::GetDlgCtrlID(h)))) {
      delete frame;
      return nullptr;
    }
    ::SetWindowPos(frame->m_hWnd, h, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::SetParent(h, frame->m_hWnd);
    RECT c;
    frame->GetClientRect(&c);
    const RECT m = margins ? *margins : RECT{1, 1, 2, 2};
    ::SetWindowPos(h, nullptr, c.left + m.left, c.top + m.top, c.right - c.left - m.right, c.bottom - c.top - m.bottom,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!frame->m_wndSkin.Init(control, skin)) {
    if (frame->m_hWnd) ::DestroyWindow(frame->m_hWnd);
    else delete frame;
    return nullptr;
  }
  return frame;
}

}  // namespace UXStyle
