// The window records behind HWND values and the process-wide window state.
#pragma once
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/resitems.h"
#include "platform/winuser.h"

namespace pel::user {

namespace draw {
struct Surface;
}

struct WindowClass {
  std::u16string name;  // folded to lower case for lookup
  std::u16string shownName;
  WNDPROC proc = nullptr;
  UINT style = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HBRUSH background = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  HWND parent = nullptr;  // null for top-level windows
  HICON icons[2] = {};    // WM_SETICON's ICON_SMALL and ICON_BIG
  HMENU sysMenu = nullptr;  // GetSystemMenu's copy, once asked for
  HWND owner = nullptr;
  std::vector<HWND> children;  // in z-order, first is the top
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};  // in the parent's client coordinates (screen for top level)
  // The non-client parts the layer draws itself (menu bar, scroll bars): how
  // far the client area lies inside `rect` on each side.
  RECT nc{};
  HMENU menu = nullptr;  // top level: the menu bar
  // The window's own scroll bars (WS_HSCROLL, WS_VSCROLL).
  struct ScrollBar {
    int min = 0, max = 100, page = 0, pos = 0, trackPos = 0;
    bool tracking = false;
  } hbar, vbar;
  std::shared_ptr<draw::Surface> ncSurface;  // the whole window, for its non-client parts
  bool ncDirty = true;
  bool acceptFiles = false;  // DragAcceptFiles
  // A layered window's pixels from UpdateLayeredWindow (premultiplied
  // 0xAARRGGBB, the window's size); it shows nothing before the first.
  std::vector<uint32_t> layered;
  // Top level: maximised, and the rectangle it is restored to.
  bool maximized = false;
  bool minimized = false;  // SW_MINIMIZE: iconified, still WS_VISIBLE
  // SetWindowRgn: the region the window owns and its rectangles, in window
  // pixels (non-client parts included); null: the whole window.
  HRGN region = nullptr;
  std::vector<RECT> regionRects;
  RECT normal{};
  std::u16string text;
  UINT_PTR id = 0;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<LONG_PTR> extra;  // window extra bytes, by pointer-sized slot
  std::thread::id thread;
  HFONT font = nullptr;
  bool destroying = false;
  bool dirty = true;
  // What this window itself painted (children are composed over it).
  std::shared_ptr<draw::Surface> surface;
  bool painted = false;
  // An InvalidateRect that asked for no erase, and none since that asked for
  // one: the next paint sends no WM_ERASEBKGND.
  bool noErase = false;
  bool eraseAsked = false;
  // Top level only: the composed frame, the parts to paint again and the
  // parts to compose again only (drawn through GetDC), in client pixels.
  std::shared_ptr<draw::Surface> frame;
  std::vector<RECT> repaint, recompose;
  // Dialog state (dialogs only).
  bool isDialog = false;
  DLGPROC dlgProc = nullptr;
  LONG_PTR msgResult = 0;
  LONG_PTR dlgUser = 0;
  HWND lastFocus = nullptr;
  WORD defId = 0;
  bool ended = false;
  INT_PTR endResult = 0;
  int baseX = 0, baseY = 0;  // dialog base units in pixels
  // A control's private state, owned by its family.
  std::shared_ptr<void> control;
};

// The client area's size: the window less its non-client parts.
inline int client_width(const Window* w) {
  return std::max<int>(0, w->rect.right - w->rect.left - w->nc.left - w->nc.right);
}
inline int client_height(const Window* w) {
  return std::max<int>(0, w->rect.bottom - w->rect.top - w->nc.top - w->nc.bottom);
}
// Lays the non-client parts out again (after a menu or a style change);
// answers whether the client area moved or changed size.
bool update_nc(HWND h);
// Repaints the non-client parts at the next flush.
void invalidate_nc(HWND h);
// Draws them into a DC on a copy of the whole window.
void nc_paint(HWND h, HDC dc);
// The frame's widths the window asks for in WM_NCCALCSIZE, and the layer's
// own (menu bar, scroll bars) that DefWindowProcW answers.
RECT nc_insets(HWND h);
RECT nc_default(HWND h);

// The window under a point of a top-level window's pixels; the point comes
// back in that window's client pixels.
HWND window_at(HWND top, int& x, int& y, bool& nonclient);
// The top-level window the pointer is over, for SetCursor.
void cursor_over(HWND top);
// A cursor made from data is gone (DestroyIcon); false for a module's
// shared cursor, which stays.
bool cursor_destroyed(HCURSOR cursor);
// A module's resource by number, with the last error set when there is none.
const std::string* module_resource(HINSTANCE instance, LPCWSTR name, pel::ResType type);
// Whether a point in the window's own pixels (its rectangle's top left is
// 0, 0) lies inside its region; every point of it does without one.
bool in_region(const Window* w, int x, int y);
// Top-level windows from the top of the z-order down, topmost ones first.
std::vector<HWND> z_order();
// DefWindowProc's WM_NCHITTEST: HTNOWHERE outside the window or its region,
// HTCLIENT on the client area, else the non-client part there.
LRESULT default_hit_test(HWND h, POINT screen);
// Mouse tracking (track.cpp): the pointer is now over `over` (null: no
// window of ours), on its non-client parts or not, at a screen point.
void track_pointer(HWND over, bool nonclient, POINT screen);
// The mouse keys held now (MK_*), as mouse messages carry them.
WPARAM held_mouse_keys();
// Caption drags (movedrag.cpp): true when the input went to a drag.
bool move_drag_input(UINT message, POINT screen);
void begin_move_drag(HWND top);
// Puts a top-level window at the top of its band (topmost or not), or at
// the bottom of all.
void raise_window(HWND h);
void lower_window(HWND h);
// The top-level window at a screen point (visible, not iconified, the point
// inside its region), skipping `skip`; null when none.
HWND top_window_at(POINT screen, HWND skip = nullptr);
// A layered window given its pixels, and the window that takes a press on a
// layered, transparent one (what lies below it there); the point, in the
// top level's window pixels, comes back in the found window's.
bool is_layered(const Window* w);
HWND pass_through(HWND top, int& x, int& y);
// Maximises or restores a top-level window (ShowWindow, SetWindowPlacement).
void set_maximized(HWND h, bool on);
// Iconifies a top-level window or brings it back (ShowWindow).
void set_minimized(HWND h, bool on);

// Messages the layer posts to itself so that menu input keeps its place in
// the queue (inside the range Windows keeps for menus).
constexpr UINT kPelMenuKey = 0x01E6, kPelMenuMouse = 0x01E7;

// Live window by handle, or null. The pointer stays valid while the window
// lives; callers on the window's thread may use it freely.
Window* find(HWND h);
std::shared_ptr<Window> hold(HWND h);
// The top-level window that holds h (h itself when top level).
HWND top_of(HWND h);
std::vector<HWND> top_levels();
std::u16string fold(std::u16string_view s);
std::u16string class_name_of(LPCWSTR name);

// Pending messages of one thread.
struct Queue {
  std::mutex lock;
  std::condition_variable ready;
  std::deque<MSG> posted;
  bool quit = false;
  int quitCode = 0;
};
Queue& queue_of(std::thread::id id);
Queue& this_queue();

// Timers due now are turned into WM_TIMER messages; answers the milliseconds
// to the next timer (-1: none).
long long fire_due_timers(HWND filter);
void drop_timers(HWND h);
void drop_focus_state(HWND h);
// The focused edit's caret is hidden by HideCaret.
bool caret_hidden(HWND h);
// Keys as the input has them now; GetKeyState answers as of the last input
// message taken from the queue, so a message sees the keys of its own moment.
void input_key_state(UINT vk, bool down);
bool key_down_now(int vk);
void key_state_follow(const MSG& m);

// Runs hooks of the type; answers whether one of them ate the call.
LRESULT call_hooks(int type, int code, WPARAM wParam, LPARAM lParam, bool* handled);

// The text of a resource id or string argument: "#n" for an ordinal.
std::u16string name_of(LPCWSTR name);

// Notifies a control's parent with WM_COMMAND.
void notify_parent(HWND control, WORD code);

// Moves the focus inside a dialog as the keyboard does (see dialog.cpp).
void dialog_focus(HWND dialog, HWND control, bool selectText);
// The dialog that holds a control, or null.
HWND dialog_of(HWND control);

// Marks the window's area as changed: it and what overlaps it paint again.
void mark_dirty(HWND h);
// Adds a rectangle of the window's client area to its top level's parts to
// paint again (or only to compose again).
void invalidate(HWND h, const RECT& client, bool repaint);
// Sends WM_PAINT now to what waits for it in the top level; the frame is
// composed at the next flush.
void paint_pending(HWND top);

}  // namespace pel::user
