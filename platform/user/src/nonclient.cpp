// The parts of a window the layer draws around its client area: the menu bar
// and the window's own scroll bars.
#include "draw.h"
#include "menubar.h"
#include "wscroll.h"
#include "window.h"

namespace pel::user {

RECT nc_insets(HWND h) {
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
