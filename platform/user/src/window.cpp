/*
 * Keeps the process's windows and window classes in one locked registry and carries out the calls
 * that create, show, move, reparent, repaint and destroy them. CreateWindowExW enters a window in
 * the registry before its first message, and DestroyWindow takes it out after its last. Handles
 * are turned into objects by find, whose raw pointer holds no ownership. A message sent to a
 * window may run code that destroys it, so after sending one the handle has to be looked up again
 * before the object is touched. Position and visibility changes go through pos_changing, where the
 * window can alter or refuse them.
 */
#include "window.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include "controls/controls.h"
#include "dialog.h"
#include "menubar.h"
#include "platform/present.h"
#include "platform/winerror.h"

namespace pel::user {

namespace {

// The lock covers these containers, not the fields of a Window. It is a plain mutex that cannot be
// taken twice by one thread, so code holding it must not call find, top_of or another function
// that locks.
struct Registry {
  std::mutex lock;
  // Shared ownership lets a caller of hold keep the object after release has erased the entry.
  std::unordered_map<HWND, std::shared_ptr<Window>> windows;
  std::vector<HWND> order;  // top-level windows, oldest first
  std::vector<HWND> zorder;  // top-level windows, bottom first
  // Keyed by the folded name, so lookups ignore ASCII case.
  std::map<std::u16string, std::shared_ptr<WindowClass>> classes;
  // The next handle value. It grows by 4 and is never wound back, so the handle of a destroyed
  // window is not given to a new one.
  uintptr_t next = 0x10000;
  std::map<std::thread::id, std::unique_ptr<Queue>> queues;
};

Registry& reg() {
  static Registry* r = new Registry;  // lives as long as the process
  return *r;
}

std::shared_ptr<WindowClass> find_class(const std::u16string& name) {
  // Runs before the lock is taken, because RegisterClassExW takes the same lock.
  controls::register_all();
  std::lock_guard<std::mutex> guard(reg().lock);
  auto it = reg().classes.find(fold(name));
  return it == reg().classes.end() ? nullptr : it->second;
}

}  // namespace

// Lowers A to Z and leaves other characters as they are, so "ComboBox" becomes "combobox" but an
// accented capital stays.
std::u16string fold(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

// Gives a class name as text: null becomes an empty string, and a number passed in place of a
// pointer becomes its decimal form after a #, so 32770 gives "#32770".
std::u16string name_of(LPCWSTR name) {
  if (!name) return u"";
  if (IS_INTRESOURCE(name)) {
    std::string n = std::to_string(reinterpret_cast<uintptr_t>(name));
    n.insert(n.begin(), '#');
    return std::u16string(n.begin(), n.end());
  }
  return std::u16string(name);
}

std::u16string class_name_of(LPCWSTR name) { return name_of(name); }

// The pointer outlives the lock but not the window: once release erases the entry it may dangle.
// Use hold where the object must survive a message.
Window* find(HWND h) {
  if (!h) return nullptr;
  std::lock_guard<std::mutex> guard(reg().lock);
  auto it = reg().windows.find(h);
  return it == reg().windows.end() ? nullptr : it->second.get();
}

std::shared_ptr<Window> hold(HWND h) {
  if (!h) return nullptr;
  std::lock_guard<std::mutex> guard(reg().lock);
  auto it = reg().windows.find(h);
  return it == reg().windows.end() ? nullptr : it->second;
}

// Climbs while the window has both a parent and WS_CHILD. Answers null when h or a parent on the
// way is no longer registered.
HWND top_of(HWND h) {
  Window* w = find(h);
  while (w && w->parent && (w->style & WS_CHILD)) {
    h = w->parent;
    w = find(h);
  }
  return w ? h : nullptr;
}

std::vector<HWND> top_levels() {
  std::lock_guard<std::mutex> guard(reg().lock);
  return reg().order;
}

// Lists top-level windows from the top down, the reverse of zorder, with the topmost ones in
// front. With A, B, C stored bottom first and B topmost, the list goes from C, B, A to B, C, A.
std::vector<HWND> z_order() {
  std::vector<HWND> z;
  {
    // The lock is dropped before the partition, whose test calls find.
    std::lock_guard<std::mutex> guard(reg().lock);
    z.assign(reg().zorder.rbegin(), reg().zorder.rend());
  }
  std::stable_partition(z.begin(), z.end(), [](HWND h) {
    Window* w = find(h);
    return w && (w->exStyle & WS_EX_TOPMOST);
  });
  return z;
}

// Moves h to the top and then lifts its owned windows above it. With h, d, x, m stored bottom
// first, and d and m owned by h, the result is x, h, d, m.
void raise_window(HWND h) {
  std::lock_guard<std::mutex> guard(reg().lock);
  auto& z = reg().zorder;
  auto it = std::find(z.begin(), z.end(), h);
  if (it == z.end()) return;
  z.erase(it);
  z.push_back(h);
  // What the window owns (a dialog, a message box, and what they own) comes
  // up with it and stays above it, in the order it had.
  auto owned_by_h = [&](HWND w) {
    // Climbs the owner chain through the map itself, as the lock is already held. The depth limit
    // ends the climb if owners form a ring.
    for (int depth = 0; w && depth < 64; ++depth) {
      auto found = reg().windows.find(w);
      if (found == reg().windows.end()) return false;
      w = found->second->owner;
      if (w == h) return true;
    }
    return false;
  };
  std::vector<HWND> owned;
  // h is the last element and is not examined, so the loop stops when it reaches h, even as
  // erasing shortens the vector.
  for (auto at = z.begin(); at + 1 != z.end();) {
    if (owned_by_h(*at)) {
      owned.push_back(*at);
      at = z.erase(at);
    } else {
      ++at;
    }
  }
  z.insert(z.end(), owned.begin(), owned.end());
}

// Windows owned by h stay where they are.
void lower_window(HWND h) {
  std::lock_guard<std::mutex> guard(reg().lock);
  auto& z = reg().zorder;
  auto it = std::find(z.begin(), z.end(), h);
  if (it == z.end()) return;
  z.erase(it);
  z.insert(z.begin(), h);
}

// Makes the queue on first request, which may come from a thread other than its owner. The queue
// is held by pointer and not removed here, so the reference stays good after the lock is dropped.
Queue& queue_of(std::thread::id id) {
  std::lock_guard<std::mutex> guard(reg().lock);
  auto& q = reg().queues[id];
  if (!q) q = std::make_unique<Queue>();
  return *q;
}

Queue& this_queue() { return queue_of(std::this_thread::get_id()); }

// Sends WM_COMMAND with the control's id in the low word and the code in the high word. It is
// sent, not posted, so the parent has handled it, and may have destroyed the control, on return.
void notify_parent(HWND control, WORD code) {
  Window* w = find(control);
  if (!w || !w->parent) return;
  SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code), reinterpret_cast<LPARAM>(control));
}

// Asks for a repaint of the client area and the frame. For a combo box the condition below also
// moves h and w to the top-level window, so the calls after it act on that one.
void mark_dirty(HWND h) {
  Window* w = find(h);
  if (!w) return;
  // A dropped list draws outside its combo box: the whole top level paints again.
  if (w->cls->name == u"combobox" && (w = find(h = top_of(h))) == nullptr) return;
  invalidate(h, {0, 0, client_width(w), client_height(w)}, true);
  invalidate_nc(h);
}

}  // namespace pel::user

using namespace pel::user;

// Copies the caller's structure into a shared WindowClass and returns an atom, or 0 on failure. A
// class name given as a number is refused.
extern "C" WORD RegisterClassExW(const WNDCLASSEXW* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || IS_INTRESOURCE(wc->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  // The caller's spelling is kept for GetClassNameW, while the folded name serves as the key.
  c->shownName = wc->lpszClassName;
  c->name = fold(c->shownName);
  c->proc = wc->lpfnWndProc;
  c->style = wc->style;
  c->wndExtra = wc->cbWndExtra < 0 ? 0 : wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->background = wc->hbrBackground;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  std::lock_guard<std::mutex> guard(reg().lock);
  // emplace leaves an existing class untouched, so registering a name again fails even if just its
  // case differs.
  if (!reg().classes.emplace(c->name, c).second) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  static std::atomic<WORD> atom{0xC000};
  return atom++;
}

extern "C" WORD RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Widened with no small icon; RegisterClassExW then does the checks on the name and procedure.
  WNDCLASSEXW ex{sizeof ex,          wc->style,         wc->lpfnWndProc,   wc->cbClsExtra,
                 wc->cbWndExtra,     wc->hInstance,     wc->hIcon,         wc->hCursor,
                 wc->hbrBackground,  wc->lpszMenuName,  wc->lpszClassName, nullptr};
  return RegisterClassExW(&ex);
}

extern "C" BOOL GetClassInfoExW(HINSTANCE, LPCWSTR name, WNDCLASSEXW* out) {
  if (!name || !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The dialog class is there before any dialog is made.
  register_dialog_class();
  // The structure filled in below carries the caller's own name pointer, so it is valid only as
  // long as that string is.
  auto c = find_class(name_of(name));
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *out = WNDCLASSEXW{sizeof *out, c->style,      c->proc,       0,    c->wndExtra, c->instance,
                     c->icon,     c->cursor,     c->background, nullptr, name,        nullptr};
  return TRUE;
}

extern "C" BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR name, WNDCLASSW* out) {
  WNDCLASSEXW ex{};
  // GetClassInfoExW sets its own error. It is not called when out is null, so that case sets the
  // error here.
  if (!out || !GetClassInfoExW(instance, name, &ex)) {
    if (!out) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *out = WNDCLASSW{ex.style,  ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                   ex.hIcon,  ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return TRUE;
}

extern "C" BOOL UnregisterClassW(LPCWSTR name, HINSTANCE) {
  if (!name || IS_INTRESOURCE(name)) return FALSE;
  std::lock_guard<std::mutex> guard(reg().lock);
  // Drops just the registry's reference: existing windows hold the class through their own shared
  // pointer and go on working.
  return reg().classes.erase(fold(name)) ? TRUE : FALSE;
}

// Builds the window, registers it, then runs the CBT hook, WM_NCCREATE, the frame query, WM_CREATE
// and WM_SIZE in that order. The window is findable from the hook onward, so handlers can use its
// handle before this call returns.
extern "C" HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                                int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (!className) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto cls = find_class(name_of(className));
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // A child needs a live parent; for other styles the parent argument names an owner and may be
  // null.
  if ((style & WS_CHILD) && !find(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto w = std::make_shared<Window>();
  w->cls = cls;
  w->proc = cls->proc;
  w->style = style;
  w->exStyle = exStyle;
  // CW_USEDEFAULT in x sets y to 0 as well, and in width it sets height to 0.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;
  w->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
  if (windowName && !IS_INTRESOURCE(windowName)) w->text = windowName;
  w->instance = instance;
  // Rounds the extra bytes up to whole slots: with 8-byte slots, 12 bytes give (12 + 7) / 8 = 2.
  w->extra.assign((cls->wndExtra + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR), 0);
  w->thread = std::this_thread::get_id();
  if (style & WS_CHILD) {
    w->parent = parent;
    // For a child the menu argument carries the control id, not a menu.
    w->id = reinterpret_cast<UINT_PTR>(menu);
  } else {
    // An owner is a top-level window, so a child passed here is replaced by the window at the top
    // of its chain.
    w->owner = parent ? top_of(parent) : nullptr;
    if (menu && IsMenu(menu)) w->menu = menu;
  }
  {
    // The lock ends with this block because the find calls that follow take it again.
    std::lock_guard<std::mutex> guard(reg().lock);
    w->handle = reinterpret_cast<HWND>(reg().next);
    reg().next += 4;
    reg().windows.emplace(w->handle, w);
    if (!(style & WS_CHILD)) reg().order.push_back(w->handle), reg().zorder.push_back(w->handle);
  }
  HWND h = w->handle;
  if (Window* p = find(w->parent)) p->children.push_back(h);
  // Provisional insets, so that coordinate calls made from the hook or WM_NCCREATE have a frame to
  // work with.
  w->nc = nc_default(h);

  CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                   className, exStyle};
  CBT_CREATEWNDW cbt{&cs, nullptr};
  bool vetoed = false;
  LRESULT veto = call_hooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(&cbt),
                            &vetoed);
  // The frame is asked for between WM_NCCREATE and WM_CREATE, as Windows does.
  auto ask_frame = [h] {
    // The query may end with the window destroyed, so it is found again before the insets are
    // stored. The true result just lets the condition below carry on.
    const RECT nc = nc_insets(h);
    if (Window* k = find(h)) k->nc = nc;
    return true;
  };
  // The || chain stops at the first refusal: a hook veto, 0 from WM_NCCREATE or -1 from WM_CREATE.
  // The window is registered by then, so it has to go through DestroyWindow.
  if ((vetoed && veto) || !SendMessageW(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) || !ask_frame() ||
      SendMessageW(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // A handler may have destroyed the window and still answered with success.
  if (!IsWindow(h)) return nullptr;
  // The size the window has now: WM_CREATE may have changed it.
  Window* now = find(h);
  SendMessageW(h, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(client_width(now)), static_cast<WORD>(client_height(now))));
  mark_dirty(h);
  return h;
}

namespace {

// WM_DESTROY reaches a parent before its children, while the whole tree is still registered.
void send_destroy(HWND h) {
  SendMessageW(h, WM_DESTROY, 0, 0);
  Window* w = find(h);
  if (!w) return;
  // A copy, since handlers may add or remove children during the walk.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) send_destroy(c);
}

// Takes a tree apart from the leaves up, so a parent gets WM_NCDESTROY after its children have
// left the registry.
void release(HWND h) {
  Window* w = find(h);
  if (!w) return;
  // Copied because releasing a child erases it from this very list.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) release(c);
  SendMessageW(h, WM_NCDESTROY, 0, 0);
  drop_timers(h);
  drop_focus_state(h);
  // Declared outside the locked block, so the object is still there for the region and parent
  // steps and is freed with the lock no longer held.
  std::shared_ptr<Window> keep;
  {
    std::lock_guard<std::mutex> guard(reg().lock);
    auto it = reg().windows.find(h);
    if (it == reg().windows.end()) return;
    keep = it->second;
    reg().windows.erase(it);
    auto& o = reg().order;
    o.erase(std::remove(o.begin(), o.end(), h), o.end());
    auto& z = reg().zorder;
    z.erase(std::remove(z.begin(), z.end(), h), z.end());
  }
  // The window's region goes with it, as the system owns it.
  if (keep->region) DeleteObject(keep->region);
  keep->region = nullptr;
  if (Window* p = find(keep->parent)) {
    auto& k = p->children;
    k.erase(std::remove(k.begin(), k.end(), h), k.end());
  }
}

}  // namespace

// Works in two passes over the children: send_destroy tells the whole tree while it is intact,
// then release removes it. Owned windows go through their own DestroyWindow beforehand.
extern "C" BOOL DestroyWindow(HWND h) {
  Window* w = find(h);
  if (!w || w->destroying) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Set before a hook or handler can run, so a nested DestroyWindow on the same handle fails
  // instead of destroying it twice.
  w->destroying = true;
  menubar::cancel(h);
  if (w->sysMenu) DestroyMenu(w->sysMenu), w->sysMenu = nullptr;
  bool handled = false;
  call_hooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(h), 0, &handled);
  // Read now because the Window is gone after release, yet the parent must repaint the area laid
  // bare.
  HWND parent = w->parent;
  // Owned windows go first, as on Windows.
  for (HWND t : top_levels())
    if (Window* o = find(t); o && o->owner == h) DestroyWindow(t);
  if (IsWindowVisible(h)) ShowWindow(h, SW_HIDE);
  send_destroy(h);
  release(h);
  if (parent) mark_dirty(parent);
  return TRUE;
}

// Searches from the oldest window to the newest, not in z-order. The class is compared without
// ASCII case and the title exactly; a null argument matches everything.
extern "C" HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  const std::u16string cls = className ? fold(name_of(className)) : u"";
  for (HWND t : top_levels()) {
    Window* w = find(t);
    if (!w || (className && w->cls->name != cls) || (windowName && w->text != windowName)) continue;
    return t;
  }
  return nullptr;
}

extern "C" BOOL IsWindow(HWND h) { return find(h) ? TRUE : FALSE; }

// A window counts as visible when it and its whole parent chain have WS_VISIBLE; owners are not
// considered. The closing find makes an unknown handle answer FALSE.
extern "C" BOOL IsWindowVisible(HWND h) {
  for (Window* w = find(h); w; w = find(w->parent))
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return find(h) ? TRUE : FALSE;
}

extern "C" BOOL IsWindowEnabled(HWND h) {
  Window* w = find(h);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call. If the state would not change it
// returns at once and sends no messages.
extern "C" BOOL EnableWindow(HWND h, BOOL enable) {
  Window* w = find(h);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable == !wasDisabled) return wasDisabled;
  // A window being disabled (an owner under a modal dialog) cancels what
  // it was doing with the mouse: a capture held inside it would take every
  // press meant for the dialog.
  if (!enable) {
    SendMessageW(h, WM_CANCELMODE, 0, 0);
    if (!(w = find(h))) return FALSE;
    if (HWND held = GetCapture(); held && (held == h || IsChild(h, held))) ReleaseCapture();
  }
  if (enable) w->style &= ~WS_DISABLED;
  else w->style |= WS_DISABLED;
  // Keyboard focus must not stay in a disabled window, so it is dropped if the window or a
  // descendant has it.
  if (!enable && (GetFocus() == h || IsChild(h, GetFocus()))) SetFocus(nullptr);
  SendMessageW(h, WM_ENABLE, enable ? 1 : 0, 0);
  mark_dirty(h);
  return wasDisabled;
}

namespace {

// WM_WINDOWPOSCHANGING: the window may change the place, the size or the
// flags before they are applied (a page in silent mode takes back
// SWP_SHOWWINDOW). A window gone meanwhile answers false.
bool pos_changing(HWND h, WINDOWPOS& wp) {
  Window* w = find(h);
  if (!w) return false;
  // Where the caller asked for no move or no resize, the present values are filled in, so the
  // handler sees real numbers and not the unused arguments.
  if (wp.flags & SWP_NOMOVE) wp.x = w->rect.left, wp.y = w->rect.top;
  if (wp.flags & SWP_NOSIZE) wp.cx = w->rect.right - w->rect.left, wp.cy = w->rect.bottom - w->rect.top;
  SendMessageW(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  return find(h) != nullptr;
}

// With ask set, the window gets WM_WINDOWPOSCHANGING first. SetWindowPos passes false, having
// already asked. Declared here because ShowWindow and show_window call each other.
BOOL show_window(HWND h, int cmd, bool ask);

}  // namespace

extern "C" BOOL ShowWindow(HWND h, int cmd) { return show_window(h, cmd, true); }

namespace {

// Returns whether the window was visible before, save that restoring a minimised window with
// SW_RESTORE returns TRUE. Minimising, maximising and activating apply to windows without a
// parent.
BOOL show_window(HWND h, int cmd, bool ask) {
  Window* w = find(h);
  if (!w) return FALSE;
  const bool minimize = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE;
  if (!w->parent && minimize) {
    BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    // A hidden window is first shown without being activated, then minimised.
    if (!was) ShowWindow(h, SW_SHOWNA);
    set_minimized(h, true);
    return was;
  }
  // Restoring an iconified window brings back its last state, maximised or not.
  if (!w->parent && w->minimized && (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL)) {
    set_minimized(h, false);
    if ((w = find(h)) == nullptr) return FALSE;
    // SW_RESTORE ends here and so leaves a maximised window maximised; SW_SHOWNORMAL goes on and
    // clears that state too.
    if (cmd == SW_RESTORE) {
      SetActiveWindow(h);
      return TRUE;
    }
  }
  if (!w->parent && cmd == SW_SHOWMAXIMIZED) set_maximized(h, true);
  else if (!w->parent && (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL)) set_maximized(h, false);
  if ((w = find(h)) == nullptr) return FALSE;
  BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  bool show = cmd != SW_HIDE;
  if (show == static_cast<bool>(was)) return was;
  SendMessageW(h, WM_SHOWWINDOW, show ? 1 : 0, 0);
  if (ask) {
    const UINT flag = show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    WINDOWPOS wp{h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | flag |
                                             (cmd == SW_SHOWNA ? SWP_NOACTIVATE : 0u)};
    // A handler that clears the show or hide flag cancels the change, and the style is left as it
    // was.
    if (!pos_changing(h, wp) || !(wp.flags & flag)) return was;
  }
  if ((w = find(h)) == nullptr) return was;
  if (show) w->style |= WS_VISIBLE;
  else w->style &= ~WS_VISIBLE;
  mark_dirty(h);
  if (show && !w->parent && cmd != SW_SHOWNA) SetActiveWindow(h);
  // Focus must not stay in a hidden window: a child hands it to its parent.
  if (!show && (GetFocus() == h || IsChild(h, GetFocus()))) {
    if (w->parent) SetFocus(w->parent);
  }
  return was;
}

}  // namespace

// Asks the window first, then applies z-order, position and size, sends WM_MOVE and WM_SIZE for
// what really changed, and last handles the frame and visibility flags.
extern "C" BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  if (!find(h)) return FALSE;
  WINDOWPOS wp{h, after, x, y, cx, cy, flags};
  if (!pos_changing(h, wp)) return FALSE;
  // The handler may have rewritten these, so the values it left are used from here on.
  after = wp.hwndInsertAfter, x = wp.x, y = wp.y, cx = wp.cx, cy = wp.cy, flags = wp.flags;
  Window* w = find(h);
  if (!w->parent && !(flags & SWP_NOZORDER)) {
    // Topmost windows keep a band of their own above the others.
    const bool wasTop = w->exStyle & WS_EX_TOPMOST;
    if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
    // HWND_BOTTOM lowers the window; other values raise it, and z_order then sorts the topmost
    // band to the front.
    if (after == HWND_BOTTOM) lower_window(h);
    else raise_window(h);
    // The presenter is told only when the window enters or leaves the topmost band.
    if (wasTop != static_cast<bool>(w->exStyle & WS_EX_TOPMOST))
      pel_presenter()->keep_above(h, w->exStyle & WS_EX_TOPMOST);
  }
  RECT r = w->rect;
  if (!(flags & SWP_NOMOVE)) {
    // right and bottom are shifted before left and top are overwritten, which keeps the size: left
    // 10 and right 110 moved to x = 30 give right 130, then left 30.
    r.right += x - r.left;
    r.bottom += y - r.top;
    r.left = x;
    r.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    // Measured from the corner set above, so one call can move and resize. Negative sizes become
    // 0.
    r.right = r.left + std::max(cx, 0);
    r.bottom = r.top + std::max(cy, 0);
  }
  bool sized = r.right - r.left != w->rect.right - w->rect.left || r.bottom - r.top != w->rect.bottom - w->rect.top;
  bool moved = r.left != w->rect.left || r.top != w->rect.top;
  // Marks the old area while rect still holds it; the call at the end marks the new one.
  if (moved || sized) mark_dirty(h);  // what it leaves uncovered
  w->rect = r;
  if (moved && !w->parent) pel_presenter()->moved(h, r.left, r.top);
  if (moved) SendMessageW(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(r.left), static_cast<WORD>(r.top)));
  if (sized)
    SendMessageW(h, WM_SIZE, w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client_width(w)), static_cast<WORD>(client_height(w))));
  if (flags & SWP_FRAMECHANGED) update_nc(h);
  if (flags & SWP_SHOWWINDOW) show_window(h, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW, false);
  if (flags & SWP_HIDEWINDOW) show_window(h, SW_HIDE, false);
  mark_dirty(h);
  return TRUE;
}

extern "C" BOOL MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL) {
  return SetWindowPos(h, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

extern "C" BOOL GetClientRect(HWND h, RECT* r) {
  Window* w = find(h);
  if (!w || !r) return FALSE;
  *r = {0, 0, client_width(w), client_height(w)};
  return TRUE;
}

// Adds up offsets to the top-level window, as a child's rect is relative to its parent's client
// area. A child at 5,7 without a frame, in a window at 100,50 with insets 3 and 26, has its client
// origin at 108,83.
extern "C" BOOL ClientToScreen(HWND h, POINT* pt) {
  if (!pt || !find(h)) return FALSE;
  for (Window* w = find(h); w; w = find(w->parent)) {
    pt->x += w->rect.left + w->nc.left;
    pt->y += w->rect.top + w->nc.top;
    if (!w->parent) break;
  }
  return TRUE;
}

// Maps the client origin to the screen and subtracts it, so the result undoes ClientToScreen
// exactly.
extern "C" BOOL ScreenToClient(HWND h, POINT* pt) {
  POINT o{0, 0};
  if (!pt || !ClientToScreen(h, &o)) return FALSE;
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

extern "C" BOOL GetWindowRect(HWND h, RECT* r) {
  Window* w = find(h);
  if (!w || !r) return FALSE;
  // Starting at minus the insets cancels those ClientToScreen adds for this window, leaving the
  // outer corner.
  POINT o{-w->nc.left, -w->nc.top};
  ClientToScreen(h, &o);
  *r = {o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top};
  return TRUE;
}

extern "C" HWND GetParent(HWND h) {
  Window* w = find(h);
  if (!w) return nullptr;
  return w->parent ? w->parent : w->owner;
}

// Returns the former parent. That is null for a window that was top-level, so null does not by
// itself mean failure.
extern "C" HWND SetParent(HWND h, HWND parent) {
  Window* w = find(h);
  Window* p = find(parent);
  // A top-level window the caller made WS_CHILD goes under a parent (a frame
  // a program puts round a pop-up list); a null parent makes a child top-level.
  const bool toTop = !parent && w && w->parent;
  // Placing a window under itself or a descendant is refused, because the resulting ring would
  // make the upward walks endless.
  if (!w || (!p && !toTop) || (p && !(w->style & WS_CHILD)) || h == parent || IsChild(h, parent)) {
    SetLastError(w && (p || !parent) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND old = w->parent;
  if (old == parent) return old;
  // Done before the links are cut, while the old parent can still be told to repaint what the
  // window covered.
  if (IsWindowVisible(h)) mark_dirty(old ? old : h);
  if (Window* o = find(old)) {
    auto& k = o->children;
    k.erase(std::remove(k.begin(), k.end(), h), k.end());
  }
  {
    std::lock_guard<std::mutex> guard(reg().lock);
    auto& o = reg().order;
    auto& z = reg().zorder;
    // Taken out of both lists whatever the direction, then added back only for a window that
    // becomes top-level, so it cannot be listed twice.
    o.erase(std::remove(o.begin(), o.end(), h), o.end());
    z.erase(std::remove(z.begin(), z.end(), h), z.end());
    if (toTop) o.push_back(h), z.push_back(h);
  }
  w->parent = parent;
  if (p) {
    // A window with a parent has no owner; GetParent would otherwise find both.
    w->owner = nullptr;
    p->children.push_back(h);
  }
  mark_dirty(h);
  return old;
}

extern "C" HWND GetAncestor(HWND h, UINT flags) {
  Window* w = find(h);
  if (!w) return nullptr;
  if (flags == 1) return w->parent;  // GA_PARENT
  // Flags other than GA_PARENT give the top-level window.
  return top_of(h);
}

// Matches descendants at any depth, but not the window itself, and stops where WS_CHILD is
// missing.
extern "C" BOOL IsChild(HWND parent, HWND h) {
  if (!parent) return FALSE;
  for (Window* w = find(h); w && w->parent && (w->style & WS_CHILD); w = find(w->parent))
    if (w->parent == parent) return TRUE;
  return FALSE;
}

extern "C" HWND GetWindow(HWND h, UINT cmd) {
  Window* w = find(h);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  Window* p = find(w->parent);
  // Sibling commands work on the parent's child list, so a top-level window has no siblings here.
  if (!p) return nullptr;
  auto& k = p->children;
  auto it = std::find(k.begin(), k.end(), h);
  switch (cmd) {
    case GW_HWNDFIRST: return k.front();
    case GW_HWNDLAST: return k.back();
    case GW_HWNDNEXT: return it + 1 < k.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it != k.begin() ? *(it - 1) : nullptr;
    default: return nullptr;
  }
}

extern "C" HWND GetTopWindow(HWND h) {
  if (h) return GetWindow(h, GW_CHILD);
  const std::vector<HWND> z = z_order();
  return z.empty() ? nullptr : z.front();
}

// Looks at direct children only and returns the first match. Ids are compared as int, so one
// stored as 0xFFFFFFFF is found by -1.
extern "C" HWND GetDlgItem(HWND dialog, int id) {
  Window* w = find(dialog);
  if (!w) return nullptr;
  for (HWND c : w->children)
    if (Window* k = find(c); k && static_cast<int>(k->id) == id) return c;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

extern "C" int GetDlgCtrlID(HWND h) {
  Window* w = find(h);
  return w ? static_cast<int>(w->id) : 0;
}

extern "C" int GetClassNameW(HWND h, LPWSTR buffer, int size) {
  Window* w = find(h);
  if (!w || !buffer || size <= 0) return 0;
  const auto& n = w->cls->shownName;
  // One place is kept for the terminator: "Button" with size 4 gives "But" and returns 3.
  size_t k = std::min(n.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, n.data(), k * sizeof(WCHAR));
  buffer[k] = 0;
  return static_cast<int>(k);
}

extern "C" LONG_PTR GetWindowLongPtrW(HWND h, int index) {
  Window* w = find(h);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return static_cast<LONG_PTR>(w->id);
    // Passing through LONG sign-extends the style, so one with the top bit set comes back
    // negative.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
  }
  // Checked before the extra slots, since the dialog indexes are non-negative too and would
  // otherwise read those.
  if (w->isDialog) {
    if (index == DWLP_MSGRESULT) return w->msgResult;
    if (index == DWLP_DLGPROC) return reinterpret_cast<LONG_PTR>(w->dlgProc);
    if (index == DWLP_USER) return w->dlgUser;
  }
  // The offset counts bytes and must fall on a slot: with 8-byte slots, 8 reads the second and 4
  // is refused.
  if (index >= 0 && index % sizeof(LONG_PTR) == 0 && static_cast<size_t>(index) / sizeof(LONG_PTR) < w->extra.size())
    return w->extra[index / sizeof(LONG_PTR)];
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

// Returns the previous value, which may itself be 0, so 0 alone does not show failure.
extern "C" LONG_PTR SetWindowLongPtrW(HWND h, int index, LONG_PTR value) {
  Window* w = find(h);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = GetWindowLongPtrW(h, index);
  switch (index) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); return old;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return old;
    case GWLP_ID: w->id = static_cast<UINT_PTR>(value); return old;
    // The style decides the frame, so the insets are worked out again before the repaint.
    case GWL_STYLE: w->style = static_cast<DWORD>(value); update_nc(h); mark_dirty(h); return old;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); return old;
    case GWLP_USERDATA: w->userData = value; return old;
    case GWLP_HWNDPARENT:
      // A top-level window's owner; a child keeps its parent (SetParent moves it).
      if (!w->parent) w->owner = find(reinterpret_cast<HWND>(value)) ? top_of(reinterpret_cast<HWND>(value)) : nullptr;
      return old;
  }
  if (w->isDialog) {
    if (index == DWLP_MSGRESULT) return w->msgResult = value, old;
    if (index == DWLP_DLGPROC) return w->dlgProc = reinterpret_cast<DLGPROC>(value), old;
    if (index == DWLP_USER) return w->dlgUser = value, old;
  }
  if (index >= 0 && index % sizeof(LONG_PTR) == 0 && static_cast<size_t>(index) / sizeof(LONG_PTR) < w->extra.size()) {
    w->extra[index / sizeof(LONG_PTR)] = value;
    return old;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

extern "C" BOOL SetWindowTextW(HWND h, LPCWSTR text) {
  // Goes through WM_SETTEXT so that the window's procedure can act on the change; null text is
  // sent as an empty string.
  return find(h) && SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

extern "C" int GetWindowTextW(HWND h, LPWSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Emptied first, so the caller has a valid string even when the handle is unknown.
  buffer[0] = 0;
  return find(h) ? static_cast<int>(SendMessageW(h, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer))) : 0;
}

extern "C" int GetWindowTextLengthW(HWND h) {
  return find(h) ? static_cast<int>(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

namespace {
// An erase asked of a window reaches its children too, whose area its
// background covers.
void ask_erase(Window* w) {
  // An erase request overrides an earlier request not to erase.
  w->eraseAsked = true;
  w->noErase = false;
  for (HWND c : w->children)
    if (Window* k = find(c)) ask_erase(k);
}
}  // namespace

// A null handle marks every top-level window. Otherwise the rectangle is clipped to the client
// area, and null means all of it.
extern "C" BOOL InvalidateRect(HWND h, const RECT* rect, BOOL erase) {
  if (h && !find(h)) return FALSE;
  if (!h) {
    for (HWND t : top_levels()) mark_dirty(t);
    return TRUE;
  }
  // A call without erase does not withdraw an erase already asked for.
  if (Window* w = find(h); erase) ask_erase(w);
  else if (!w->eraseAsked) w->noErase = true;
  RECT client{};
  GetClientRect(h, &client);
  RECT r = client;
  if (rect)
    r = {std::max(rect->left, client.left), std::max(rect->top, client.top), std::min(rect->right, client.right),
         std::min(rect->bottom, client.bottom)};
  // Nothing is invalidated if the clipped rectangle is empty, though the erase flags above have
  // been set.
  if (r.right > r.left && r.bottom > r.top) invalidate(h, r, true);
  return TRUE;
}

extern "C" BOOL UpdateWindow(HWND h) {
  if (!find(h)) return FALSE;
  // Painting is done for the whole top-level window, not just h.
  paint_pending(top_of(h));
  return TRUE;
}

extern "C" BOOL RedrawWindow(HWND h, const RECT* rect, HRGN region, UINT flags) {
  if (!h) {
    // The desktop: every top-level window.
    for (HWND t : top_levels()) RedrawWindow(t, nullptr, nullptr, flags | RDW_FRAME);
    return TRUE;
  }
  if (!find(h)) return FALSE;
  if (flags & RDW_INVALIDATE) {
    const BOOL erase = (flags & RDW_ERASE) ? TRUE : FALSE;
    // A region takes precedence over rect. GetRegionData is called once for the size and once for
    // the data, and the rectangles are then invalidated one by one.
    if (region) {
      const DWORD size = GetRegionData(region, 0, nullptr);
      std::vector<char> bytes(size);
      auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
      if (size < sizeof(RGNDATAHEADER) || GetRegionData(region, size, data) != size) return FALSE;
      const auto* r = reinterpret_cast<const RECT*>(data->Buffer);
      for (DWORD i = 0; i < data->rdh.nCount; ++i) InvalidateRect(h, &r[i], erase);
    } else {
      InvalidateRect(h, rect, erase);
    }
    if (flags & RDW_FRAME) invalidate_nc(h);
  }
  // Comes last, so that it paints what this call has just invalidated.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(h);
  return TRUE;
}
