// The parts of a window the layer draws around its client area: the menu bar
// and the window's own scroll bars.
#include <algorithm>

#include "draw.h"
#include "menubar.h"
#include "wscroll.h"
#include "window.h"

namespace pel::user {

RECT nc_default(HWND h) {
  Window* w = find(h);
  if (!w) return {};
  RECT nc{};
  nc.top = menubar::height(h);
  if (!wscroll::own_bars(h)) {
    if (w->style & WS_VSCROLL) nc.right = GetSystemMetrics(SM_CXVSCROLL);
    if (w->style & WS_HSCROLL) nc.bottom = GetSystemMetrics(SM_CYHSCROLL);
  }
  return nc;
}

RECT nc_insets(HWND h) {
  Window* w = find(h);
  if (!w) return {};
  // A skinned control may narrow its frame (its own, thinner scroll bars).
  const RECT outer = w->rect;
  NCCALCSIZE_PARAMS p{{outer, outer, outer}, nullptr};
  SendMessageW(h, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
  if (!find(h)) return {};
  const RECT& c = p.rgrc[0];
  // The frame's parts stay inside the window's edges, whatever the answer;
  // a frame wider than the window leaves an empty client area.
  return RECT{std::max<LONG>(c.left - outer.left, 0), std::max<LONG>(c.top - outer.top, 0),
              std::max<LONG>(outer.right - c.right, 0), std::max<LONG>(outer.bottom - c.bottom, 0)};
}

bool update_nc(HWND h) {
  Window* w = find(h);
  if (!w) return false;
  const RECT nc = nc_insets(h);
  if (nc.left == w->nc.left && nc.top == w->nc.top && nc.right == w->nc.right && nc.bottom == w->nc.bottom) {
    invalidate_nc(h);
    return false;
  }
  w->nc = nc;
  mark_dirty(h);
  SendMessageW(h, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(client_width(w)), static_cast<WORD>(client_height(w))));
  return true;
}

void nc_paint(HWND h, HDC dc) {
  Window* w = find(h);
  if (!w) return;
  const int ow = w->rect.right - w->rect.left;
  menubar::paint(h, dc, ow);
  wscroll::paint(h, dc);
}

}  // namespace pel::user

using namespace pel::user;

extern "C" BOOL SetMenu(HWND h, HMENU menu) {
  Window* w = find(h);
  if (!w || (w->style & WS_CHILD) || (menu && !IsMenu(menu))) return FALSE;
  menubar::cancel(h);
  w->menu = menu;
  update_nc(h);
  return TRUE;
}

extern "C" HMENU GetMenu(HWND h) {
  Window* w = find(h);
  return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

extern "C" BOOL DrawMenuBar(HWND h) {
  if (!find(h)) return FALSE;
  update_nc(h);
  return TRUE;
}
