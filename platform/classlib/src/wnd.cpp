/*
 * Binds window handles to CWnd objects and routes their messages. SubclassWindow enters the object
 * in a per-thread map and installs AfxWndProc, which looks it up by handle and calls WindowProc.
 * That offers the message to the child concerned, then to OnWndMsg, then to the previous
 * procedure. After WM_NCDESTROY the object is detached and PostNcDestroy runs. AfxPumpMessages
 * gives PreTranslateMessage its chance before dispatch.
 */
#include "classlib/wnd.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/present.h"

namespace {

constexpr UINT kOdtMenu = 1;  // owner-drawn menus have no child to reflect to

// Objects attached by SubclassWindow; the map does not own them. Being per thread, it gives null
// for a window that another thread subclassed.
std::unordered_map<HWND, CWnd*>& permanent() {
  thread_local std::unordered_map<HWND, CWnd*> map;
  return map;
}
// Wrappers made by FromHandle, owned by the map.
std::unordered_map<HWND, std::unique_ptr<CWnd>>& temporaries() {
  thread_local std::unordered_map<HWND, std::unique_ptr<CWnd>> map;
  return map;
}
// The messages being handled, innermost last.
std::vector<MSG>& current() {
  // A stack, because a handler that sends a message can re-enter AfxWndProc before it returns.
  thread_local std::vector<MSG> stack;
  return stack;
}

}  // namespace

// Temporary wrappers leave their window alone. For the others, messages sent during this
// destruction reach CWnd's own virtual methods, as the derived part is already gone; a derived
// class that must see WM_DESTROY has to destroy the window earlier.
CWnd::~CWnd() {
  if (!temporary_ && m_hWnd) {
    if (IsWindow(m_hWnd)) DestroyWindow();
    else permanent().erase(m_hWnd);
  }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  auto it = permanent().find(hwnd);
  return it == permanent().end() ? nullptr : it->second;
}

// A wrapper lasts until its window is subclassed, which erases it, so its pointer should not be
// stored.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* w = FromHandlePermanent(hwnd)) return w;
  auto& slot = temporaries()[hwnd];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    slot->temporary_ = true;
  }
  slot->m_hWnd = hwnd;
  return slot.get();
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  // One object per window and one window per object; anything else is refused.
  if (m_hWnd || !IsWindow(hwnd) || FromHandlePermanent(hwnd)) return FALSE;
  m_hWnd = hwnd;
  // The map entry must exist before the procedure is swapped, since AfxWndProc finds the object
  // through it. PreSubclassWindow runs in between: m_hWnd is set, but messages still go to the old
  // procedure.
  permanent()[hwnd] = this;
  temporaries().erase(hwnd);
  PreSubclassWindow();
  m_pfnSuper = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id) {
  // The initializer of the static runs once, so the class is registered on the first call.
  static const WCHAR* plain = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"PelAfxWnd";
    RegisterClassW(&wc);
    return u"PelAfxWnd";
  }();
  if (m_hWnd) return FALSE;
  // The rectangle is turned into a position and a size: left 10 and right 110 give x 10 and width
  // 100.
  HWND h = CreateWindowExW(exStyle, className ? className : plain, windowName ? windowName : u"", style, rect.left,
                           rect.top, rect.right - rect.left, rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  if (!h) return FALSE;
  // A window that cannot be attached is destroyed, so FALSE leaves none behind.
  if (!SubclassWindow(h)) {
    ::DestroyWindow(h);
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND item = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
  return item && SubclassWindow(item);
}

// The window lives on with its former procedure, and the caller gets the handle. The object can
// then be attached to another window.
HWND CWnd::UnsubclassWindow() {
  HWND h = m_hWnd;
  if (!h) return nullptr;
  if (m_pfnSuper) SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  permanent().erase(h);
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  // Copied because m_hWnd is normally null by the time the call below returns.
  HWND h = m_hWnd;
  BOOL ok = ::DestroyWindow(h);
  // WM_NCDESTROY detached the object; a window the layer refused keeps it.
  if (m_hWnd == h && !IsWindow(h)) {
    permanent().erase(h);
    m_hWnd = nullptr;
  }
  return ok;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Notifications about a child go to the child first.
  HWND child = nullptr;
  switch (message) {
    // lParam is null for menu and accelerator commands, which therefore go straight to OnWndMsg.
    case WM_COMMAND: child = reinterpret_cast<HWND>(lParam); break;
    case WM_NOTIFY:
      if (lParam) child = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
      break;
    case WM_DRAWITEM:
      if (lParam && reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->CtlType != kOdtMenu)
        child = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
      break;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: child = reinterpret_cast<HWND>(lParam); break;
    default: break;
  }
  // The second test keeps a message that names this very window from being reflected to itself.
  if (child && child != m_hWnd && ReflectToChild(child, message, wParam, lParam, &result)) return result;
  if (OnWndMsg(message, wParam, lParam, &result)) return result;
  return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Looks up attached objects alone; a child without one leaves the message to the parent.
  CWnd* w = FromHandlePermanent(child);
  return w ? w->OnChildNotify(message, wParam, lParam, result) : FALSE;
}

BOOL CWnd::OnWndMsg(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The offset separates a reflected message from the child's own: WM_COMMAND, 0x0111, arrives as
  // 0xBD11.
  return OnWndMsg(OCM_BASE + message, wParam, lParam, result);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until SubclassWindow has swapped the procedure, and again once the object is detached.
  if (m_pfnSuper) return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Points into the stack's storage, so it holds just until another message is pushed or this one
// ends.
const MSG* CWnd::GetCurrentMessage() const { return current().empty() ? nullptr : &current().back(); }

// Uses the parameters as they arrived, whatever a handler did to its copies. Outside a message it
// returns 0.
LRESULT CWnd::Default() {
  const MSG* m = GetCurrentMessage();
  return m ? DefWindowProc(m->message, m->wParam, m->lParam) : 0;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
  DWORD style = GetStyle();
  // A bit in both remove and add ends up set. FALSE means the style was already as asked.
  DWORD next = (style & ~remove) | add;
  if (next == style) return FALSE;
  SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(next));
  // Some styles show only after a SetWindowPos, such as frame styles with SWP_FRAMECHANGED; the
  // fixed flags keep size, place and order.
  if (swpFlags)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
  return TRUE;
}

void CWnd::GetWindowText(CString& out) const {
  int n = GetWindowTextLengthW(m_hWnd);
  // Room for the terminator, so even an empty text gets one unit.
  std::u16string s(static_cast<size_t>(n) + 1, u'\0');
  GetWindowTextW(m_hWnd, s.data(), n + 1);
  // The text ends at its terminator: a window may answer WM_GETTEXT with
  // something other than the count copied.
  s.resize(std::char_traits<char16_t>::length(s.c_str()));
  out = CString(std::move(s));
}

// Converts the two corners separately, in place.
void CWnd::ScreenToClient(RECT* r) const {
  POINT a{r->left, r->top}, b{r->right, r->bottom};
  ::ScreenToClient(m_hWnd, &a);
  ::ScreenToClient(m_hWnd, &b);
  *r = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ClientToScreen(RECT* r) const {
  POINT a{r->left, r->top}, b{r->right, r->bottom};
  ::ClientToScreen(m_hWnd, &a);
  ::ClientToScreen(m_hWnd, &b);
  *r = RECT{a.x, a.y, b.x, b.y};
}

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* w = CWnd::FromHandlePermanent(hwnd);
  if (!w) return DefWindowProcW(hwnd, message, wParam, lParam);
  current().push_back(MSG{hwnd, message, wParam, lParam, 0, {}});
  LRESULT r = w->WindowProc(message, wParam, lParam);
  current().pop_back();
  // Detaching waits until WindowProc is done, since the previous procedure needs m_pfnSuper for
  // this last message. The handle test skips an object detached by its handler.
  if (message == WM_NCDESTROY && w->m_hWnd == hwnd) {
    permanent().erase(hwnd);
    w->m_hWnd = nullptr;
    w->m_pfnSuper = nullptr;
    // Comes last, with nothing touching the object afterwards, so an override may delete it.
    w->PostNcDestroy();
  }
  return r;
}

BOOL AfxPreTranslateMessage(MSG* msg) {
  for (HWND h = msg->hwnd; h; h = GetParent(h)) {
    if (CWnd* w = CWnd::FromHandlePermanent(h); w && w->PreTranslateMessage(msg)) return TRUE;
    // The walk ends at the first window that is not a child. GetParent would go on from a popup to
    // its owner, which must not filter the popup's keys.
    if (!(GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return FALSE;
}

void AfxPumpMessages() {
  // Stops as soon as the queue is empty; the bound ends the loop even if handlers keep posting
  // messages.
  for (int round = 0; round < 100000; ++round) {
    MSG m;
    if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) break;
    if (m.message == WM_QUIT) {
      // Put back for whichever loop runs next, as PeekMessageW has already removed it.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (AfxPreTranslateMessage(&m)) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  // Runs after a quit too, so what the handled messages drew is still shown.
  pel_flush_frames();
}
