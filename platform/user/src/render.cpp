// Painting windows into frames, and input from presenters and tests.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "controls/combo.h"
#include "controls/controls.h"
#include "draw.h"
#include "platform/present.h"
#include "platform/wintime.h"
#include "window.h"

namespace pel::user {

extern BYTE g_keyState[256];

namespace {

// The DC each window paints into while it is being rendered.
thread_local std::map<HWND, HDC> t_painting;

COLORREF background_of(Window* w) {
  if (w->isDialog) return draw::sys_color(COLOR_BTNFACE);
  auto v = reinterpret_cast<uintptr_t>(w->cls->background);
  if (v > 0 && v <= 31) return draw::sys_color(static_cast<int>(v) - 1);  // (HBRUSH)(COLOR_x + 1)
  return draw::sys_color(COLOR_BTNFACE);
}

void render_into(HWND h, HDC target, int ox, int oy) {
  auto keep = hold(h);
  if (!keep || !(keep->style & WS_VISIBLE)) return;
  RECT rc;
  GetClientRect(h, &rc);
  if (rc.right <= 0 || rc.bottom <= 0) return;
  draw::Surface s(rc.right, rc.bottom);
  draw::fill(s.dc, rc, background_of(keep.get()));
  t_painting[h] = s.dc;
  SendMessageW(h, WM_PAINT, 0, 0);
  t_painting.erase(h);
  std::vector<HWND> kids = keep->children;
  for (HWND c : kids) {
    Window* k = find(c);
    if (!k) continue;
    render_into(c, s.dc, k->rect.left, k->rect.top);
  }
  BitBlt(target, ox, oy, rc.right, rc.bottom, s.dc, 0, 0, SRCCOPY);
}

void overlays(HWND h, HDC dc, int ox, int oy) {
  Window* w = find(h);
  if (!w || !(w->style & WS_VISIBLE)) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    Window* k = find(c);
    if (!k) continue;
    overlays(c, dc, ox + k->rect.left, oy + k->rect.top);
  }
  if (w->parent) controls::paint_combo_list(h, dc, ox, oy);
}

HWND child_at(HWND h, int& x, int& y) {
  for (;;) {
    Window* w = find(h);
    HWND hit = nullptr;
    // Later children lie on top.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
      Window* k = find(*it);
      if (!k || !(k->style & WS_VISIBLE)) continue;
      if (x >= k->rect.left && x < k->rect.right && y >= k->rect.top && y < k->rect.bottom) {
        // A group box does not take clicks meant for what it frames.
        if (k->cls->name == u"button" && (k->style & BS_TYPEMASK) == BS_GROUPBOX) continue;
        hit = *it;
        break;
      }
    }
    if (!hit) return h;
    Window* k = find(hit);
    x -= k->rect.left;
    y -= k->rect.top;
    h = hit;
  }
}

std::set<HWND>& shown() {
  static auto* s = new std::set<HWND>;
  return *s;
}

}  // namespace

}  // namespace pel::user

using namespace pel::user;

extern "C" HDC BeginPaint(HWND h, PAINTSTRUCT* ps) {
  auto it = t_painting.find(h);
  HDC dc = it == t_painting.end() ? nullptr : it->second;
  if (ps) {
    *ps = PAINTSTRUCT{};
    ps->hdc = dc;
    GetClientRect(h, &ps->rcPaint);
  }
  return dc;
}

extern "C" BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

bool pel_render(HWND top, PelFrame& out) {
  Window* w = find(top);
  out = PelFrame();
  out.window = top;
  if (!w) return false;
  RECT rc;
  GetClientRect(top, &rc);
  if (!(w->style & WS_VISIBLE) || rc.right <= 0 || rc.bottom <= 0) return true;
  draw::Surface s(rc.right, rc.bottom);
  render_into(top, s.dc, 0, 0);
  overlays(top, s.dc, 0, 0);
  out.width = s.width;
  out.height = s.height;
  out.pixels.assign(s.bits, s.bits + static_cast<size_t>(s.width) * s.height);
  for (auto& p : out.pixels) p &= 0x00FFFFFF;
  return true;
}

void pel_flush_frames() {
  for (HWND t : top_levels()) {
    Window* w = find(t);
    if (!w || !w->dirty) continue;
    w->dirty = false;
    bool visible = w->style & WS_VISIBLE;
    if (!visible && !shown().count(t)) continue;
    PelFrame f;
    pel_render(t, f);
    if (visible) shown().insert(t);
    else shown().erase(t);
    pel_presenter()->show(f);
  }
  for (auto it = shown().begin(); it != shown().end();) {
    if (!IsWindow(*it)) {
      pel_presenter()->destroyed(*it);
      it = shown().erase(it);
    } else {
      ++it;
    }
  }
}

namespace {

// Input reaches no window that is disabled or lies inside a disabled one.
bool takes_input(HWND h) {
  // Up the parents only: an owned window (a modal dialog) takes input while its owner is disabled.
  for (Window* w = find(h); w; w = find(w->parent))
    if (w->style & WS_DISABLED) return false;
  return h != nullptr;
}

// The last press, to tell a double click from two clicks.
struct LastPress {
  HWND window = nullptr;
  UINT message = 0;
  int x = 0, y = 0;
  ULONGLONG time = 0;
  bool armed = false;
};
LastPress g_lastPress;

UINT double_click_of(UINT down) {
  return down == WM_LBUTTONDOWN ? WM_LBUTTONDBLCLK : down == WM_RBUTTONDOWN ? WM_RBUTTONDBLCLK : WM_MBUTTONDBLCLK;
}

WPARAM mouse_keys(UINT message) {
  WPARAM keys = (GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0) | (GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0);
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) keys |= MK_LBUTTON;
  if (message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK) keys |= MK_RBUTTON;
  if (message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK) keys |= MK_MBUTTON;
  return keys;
}

}  // namespace

void pel_input_mouse(HWND top, UINT message, int x, int y) {
  if (!find(top) || !takes_input(top)) return;
  int topX = x, topY = y;
  HWND target = GetCapture();
  if (target) {
    POINT p{x, y};
    ClientToScreen(top, &p);
    ScreenToClient(target, &p);
    x = p.x, y = p.y;
  } else {
    target = child_at(top, x, y);
    if (!takes_input(target)) return;
    if ((message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) &&
        GetActiveWindow() != top)
      SetActiveWindow(top);
  }
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
    ULONGLONG now = GetTickCount64();
    LastPress& last = g_lastPress;
    Window* w = find(target);
    bool twice = last.armed && last.window == target && last.message == message &&
                 now - last.time <= GetDoubleClickTime() && std::abs(topX - last.x) <= 2 && std::abs(topY - last.y) <= 2;
    if (twice && w && (w->cls->style & CS_DBLCLKS)) {
      message = double_click_of(message);
      last.armed = false;  // a third press starts again
    } else {
      last = LastPress{target, message, topX, topY, now, true};
    }
  }
  PostMessageW(target, message, mouse_keys(message), MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void pel_input_wheel(HWND top, int x, int y, int delta) {
  if (!find(top) || !takes_input(top)) return;
  HWND to = GetFocus() && top_of(GetFocus()) == top ? GetFocus() : top;
  if (!takes_input(to)) return;
  POINT p{x, y};
  ClientToScreen(top, &p);
  WPARAM keys = mouse_keys(0);
  PostMessageW(to, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(static_cast<SHORT>(delta))),
               MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

void pel_input_key(UINT vk, bool down) {
  if (vk > 255) return;
  if (down) g_keyState[vk] |= 0x80;
  else g_keyState[vk] &= 0x7F;
  HWND to = GetFocus() ? GetFocus() : GetActiveWindow();
  if (!to || !takes_input(to)) return;
  bool alt = GetKeyState(VK_MENU) < 0;
  UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  PostMessageW(to, msg, vk, down ? 1 : static_cast<LPARAM>(0xC0000001u));
}

void pel_input_text(std::u16string_view text) {
  HWND to = GetFocus() ? GetFocus() : GetActiveWindow();
  if (!to || !takes_input(to)) return;
  bool alt = GetKeyState(VK_MENU) < 0;
  for (char16_t c : text) PostMessageW(to, alt ? WM_SYSCHAR : WM_CHAR, c, 1);
}

void pel_pump() {
  for (int round = 0; round < 100000; ++round) {
    MSG m;
    if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) break;
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    HWND top = m.hwnd ? top_of(m.hwnd) : nullptr;
    Window* t = find(top);
    if (!(t && t->isDialog && IsDialogMessageW(top, &m))) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  pel_flush_frames();
}
