// Which window lies at a point: on the screen (z-order, regions, the deepest
// child), among a parent's children, and a window's own answer to
// WM_NCHITTEST.
#include "window.h"

namespace pel::user {

namespace {

bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The outer rectangle on the screen and the point in the window's own pixels.
bool window_has(HWND h, POINT screen) {
  Window* w = find(h);
  RECT r;
  if (!w || !GetWindowRect(h, &r) || !inside(r, screen)) return false;
  return in_region(w, screen.x - r.left, screen.y - r.top);
}

}  // namespace

HWND top_window_at(POINT screen, HWND skip) {
  for (HWND t : z_order()) {
    Window* w = find(t);
    if (t == skip || !w || !(w->style & WS_VISIBLE) || w->minimized) continue;
    if (window_has(t, screen)) return t;
  }
  return nullptr;
}

LRESULT default_hit_test(HWND h, POINT screen) {
  Window* w = find(h);
  if (!w || !window_has(h, screen)) return HTNOWHERE;
  POINT c = screen;
  ScreenToClient(h, &c);
  if (c.x >= 0 && c.y >= 0 && c.x < client_width(w) && c.y < client_height(w)) return HTCLIENT;
  RECT r;
  GetWindowRect(h, &r);
  const int x = screen.x - r.left, y = screen.y - r.top;
  if (w->menu && !w->parent && y < w->nc.top) return HTMENU;
  if ((w->style & WS_VSCROLL) && x >= r.right - r.left - w->nc.right) return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && y >= r.bottom - r.top - w->nc.bottom) return HTHSCROLL;
  return HTBORDER;
}

}  // namespace pel::user

using namespace pel::user;

extern "C" HWND WindowFromPoint(POINT point) {
  HWND h = top_window_at(point);
  Window* w = find(h);
  while (w) {
    POINT c = point;
    ScreenToClient(h, &c);
    HWND hit = nullptr;
    // Later children lie on top, as the layer draws them.
    for (auto it = w->children.rbegin(); it != w->children.rend() && !hit; ++it)
      if (Window* k = find(*it); k && (k->style & WS_VISIBLE) && window_has(*it, point)) hit = *it;
    Window* k = find(hit);
    // The point on a disabled child belongs to its parent.
    if (!k || (k->style & WS_DISABLED)) break;
    h = hit;
    w = k;
  }
  return h;
}

extern "C" HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  Window* p = find(parent);
  if (!p || point.x < 0 || point.y < 0 || point.x >= client_width(p) || point.y >= client_height(p)) return nullptr;
  for (auto it = p->children.rbegin(); it != p->children.rend(); ++it) {
    Window* k = find(*it);
    if (!k) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(k->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (k->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (k->exStyle & WS_EX_TRANSPARENT)) continue;
    if (inside(k->rect, point) && in_region(k, point.x - k->rect.left, point.y - k->rect.top)) return *it;
  }
  return parent;
}

extern "C" HWND ChildWindowFromPoint(HWND parent, POINT point) {
  return ChildWindowFromPointEx(parent, point, CWP_ALL);
}
