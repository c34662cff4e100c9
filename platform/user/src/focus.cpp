// Keyboard focus, mouse capture, the active window, key state, and the
// default window procedure.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <map>

#include "platform/present.h"
#include "platform/winerror.h"
#include "menubar.h"
#include "window.h"

namespace pel::user {

namespace {

// One user-interface thread owns these; workers only post.
HWND g_focus = nullptr;
int g_caretHidden = 0;  // HideCaret calls not yet undone, for the focus's caret
HWND g_capture = nullptr;
// Each owner's owned window that was active last.
std::map<HWND, HWND> g_lastActivePopup;
HWND g_active = nullptr;

}  // namespace

namespace {
BYTE g_keyState[256] = {};
BYTE g_asyncKeyState[256] = {};

void set_key(BYTE* state, UINT vk, bool down) {
  if (vk > 255) return;
  if (down) state[vk] |= 0x80;
  else state[vk] &= 0x7F;
}
}  // namespace

void input_key_state(UINT vk, bool down) { set_key(g_asyncKeyState, vk, down); }

bool key_down_now(int vk) { return vk >= 0 && vk <= 255 && (g_asyncKeyState[vk] & 0x80); }

void key_state_follow(const MSG& m) {
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: set_key(g_keyState, static_cast<UINT>(m.wParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: set_key(g_keyState, static_cast<UINT>(m.wParam), false); break;
    default:
      if (m.message < WM_MOUSEMOVE || m.message > WM_MOUSEWHEEL) return;
      // A mouse message carries the modifiers and buttons of its moment.
      set_key(g_keyState, VK_SHIFT, m.wParam & MK_SHIFT);
      set_key(g_keyState, VK_CONTROL, m.wParam & MK_CONTROL);
      set_key(g_keyState, VK_LBUTTON, m.wParam & MK_LBUTTON);
      set_key(g_keyState, VK_RBUTTON, m.wParam & MK_RBUTTON);
      set_key(g_keyState, VK_MBUTTON, m.wParam & MK_MBUTTON);
  }
}

WPARAM held_mouse_keys() {
  return (key_down_now(VK_SHIFT) ? MK_SHIFT : 0) | (key_down_now(VK_CONTROL) ? MK_CONTROL : 0) |
         (key_down_now(VK_LBUTTON) ? MK_LBUTTON : 0) | (key_down_now(VK_RBUTTON) ? MK_RBUTTON : 0) |
         (key_down_now(VK_MBUTTON) ? MK_MBUTTON : 0);
}

bool caret_hidden(HWND h) { return h == g_focus && g_caretHidden > 0; }

// The window holding the caret: the focus, when it is an edit.
static HWND caret_owner() {
  Window* w = find(g_focus);
  return w && w->cls->name == u"edit" ? g_focus : nullptr;
}

void drop_focus_state(HWND h) {
  if (g_focus == h) g_focus = nullptr;
  if (g_capture == h) g_capture = nullptr;
  if (g_active == h) g_active = nullptr;
  g_lastActivePopup.erase(h);
  for (auto it = g_lastActivePopup.begin(); it != g_lastActivePopup.end();)
    it = it->second == h ? g_lastActivePopup.erase(it) : std::next(it);
}

}  // namespace pel::user

using namespace pel::user;

extern "C" HWND GetFocus() { return g_focus; }
extern "C" HWND GetCapture() { return g_capture; }
extern "C" HWND GetActiveWindow() { return g_active; }

extern "C" HWND SetActiveWindow(HWND h) {
  if (h) h = top_of(h);
  if (h && !find(h)) return nullptr;
  // A window disabled by a modal window it owns cannot be active: the
  // window it owns that was active last (the modal one) is, and stays above
  // it. Windows it owns that were never active (a shadow, a tooltip) are
  // no such window.
  if (h && !IsWindowEnabled(h)) {
    auto last = g_lastActivePopup.find(h);
    if (last != g_lastActivePopup.end() && find(last->second) && GetWindow(last->second, GW_OWNER) == h &&
        IsWindowVisible(last->second) && IsWindowEnabled(last->second))
      h = last->second;
  }
  HWND old = g_active;
  if (old == h) return old;
  bool handled = false;
  if (call_hooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(h), 0, &handled) && handled) return nullptr;
  g_active = h;
  if (h)
    if (HWND owner = GetWindow(h, GW_OWNER)) g_lastActivePopup[owner] = h;
  if (h) raise_window(h);
  if (find(old)) SendMessageW(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(h));
  if (h && g_active == h) SendMessageW(h, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  // Keys typed on the desktop follow: without this a window manager (or
  // none, under Xvfb) leaves them with no window once a modal dialog goes.
  if (h && g_active == h) pel_presenter()->activate(h);
  return old;
}

extern "C" BOOL SetForegroundWindow(HWND h) {
  if (!find(h)) return FALSE;
  h = top_of(h);
  SetActiveWindow(h);
  raise_window(h);
  return g_active == h;
}

extern "C" BOOL HideCaret(HWND h) {
  HWND owner = caret_owner();
  if (!owner || (h && h != owner)) return FALSE;
  if (g_caretHidden++ == 0) mark_dirty(owner);
  return TRUE;
}

extern "C" BOOL ShowCaret(HWND h) {
  HWND owner = caret_owner();
  if (!owner || (h && h != owner) || g_caretHidden == 0) return FALSE;
  if (--g_caretHidden == 0) mark_dirty(owner);
  return TRUE;
}

extern "C" HWND SetFocus(HWND h) {
  if (h && !find(h)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND old = g_focus;
  if (old == h) return old;
  bool handled = false;
  if (call_hooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(old), &handled) &&
      handled)
    return nullptr;
  if (h && top_of(h) != g_active) {
    // Activation may move the focus itself (a dialog restores its control).
    SetActiveWindow(h);
    if (g_focus == h) return old;
    // The keys stay with the modal window that took the activation.
    if (top_of(h) != g_active && g_active && !IsWindowEnabled(top_of(h))) return nullptr;
    old = g_focus;
  }
  // The new window already answers GetFocus while the old one hears
  // WM_KILLFOCUS, as on Windows. Its caret is a new one, shown.
  g_focus = h;
  g_caretHidden = 0;
  if (find(old)) {
    SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
    mark_dirty(old);
  }
  if (h && g_focus == h && find(h)) {
    SendMessageW(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    mark_dirty(h);
  }
  return find(old) ? old : nullptr;
}

extern "C" HWND SetCapture(HWND h) {
  HWND old = g_capture;
  g_capture = find(h) ? h : nullptr;
  if (old && old != h && find(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
  return old;
}

extern "C" BOOL ReleaseCapture() {
  HWND old = g_capture;
  g_capture = nullptr;
  if (find(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

extern "C" SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  return (g_keyState[vk] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

extern "C" SHORT GetAsyncKeyState(int vk) { return key_down_now(vk) ? static_cast<SHORT>(0x8000) : 0; }

extern "C" LRESULT DefWindowProcW(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = find(h);
  if (!w) return 0;
  if (menubar::def_proc(h, msg, wParam, lParam)) return 0;
  switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_NCCALCSIZE:
      if (wParam && lParam) {
        RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
        const RECT nc = nc_default(h);
        r = RECT{r.left + nc.left, r.top + nc.top, r.right - nc.right, r.bottom - nc.bottom};
      }
      return 0;
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      mark_dirty(h);
      return TRUE;
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      auto* out = reinterpret_cast<WCHAR*>(lParam);
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
      std::memcpy(out, w->text.data(), n * sizeof(WCHAR));
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) mark_dirty(h);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_SETICON: {
      if (wParam > ICON_BIG) return 0;
      HICON old = w->icons[wParam];
      w->icons[wParam] = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: return wParam <= ICON_BIG ? reinterpret_cast<LRESULT>(w->icons[wParam]) : 0;
    case WM_CLOSE: DestroyWindow(h); return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !w->parent && !IsChild(h, GetFocus())) SetFocus(h);
      return 0;
    case WM_MOUSEACTIVATE: return 1;  // MA_ACTIVATE
    case WM_NCHITTEST: return default_hit_test(h, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONDOWN:
      // A system menu without Move keeps the window where it is.
      if (wParam == static_cast<WPARAM>(HTCAPTION) &&
          (!w->sysMenu || GetMenuState(w->sysMenu, SC_MOVE, MF_BYCOMMAND) != static_cast<UINT>(-1)))
        SendMessageW(h, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_MOVE: begin_move_drag(h); break;
        case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(h, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(h, SW_RESTORE); break;
        case SC_CLOSE: SendMessageW(h, WM_CLOSE, 0, 0); break;
      }
      return 0;
    case WM_MOUSEWHEEL:  // a child that does not scroll hands the wheel up
      return w->parent ? SendMessageW(w->parent, msg, wParam, lParam) : 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return 0;
    case WM_SETCURSOR:
      // A parent may choose for its children; else the class's shape.
      if (w->parent && (w->style & WS_CHILD) && SendMessageW(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      if (reinterpret_cast<HWND>(wParam) != h) return FALSE;
      SetCursor(w->cls->cursor ? w->cls->cursor : LoadCursorW(nullptr, IDC_ARROW));
      return TRUE;
  }
  return 0;
}
