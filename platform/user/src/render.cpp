// Painting windows into frames, and input from presenters and tests.
#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <map>
#include <set>

#include "controls/controls.h"
#include "draw.h"
#include "menubar.h"
#include "wscroll.h"
#include "platform/present.h"
#include "platform/wingdi.h"
#include "platform/wintime.h"
#include "window.h"

namespace pel::user {

namespace {

// The DC and update rectangle of each window while it paints.
struct Painting {
  HDC dc = nullptr;
  RECT update{};
};
thread_local std::map<HWND, Painting> t_painting;

COLORREF background_of(Window* w) {
  if (w->isDialog) return draw::sys_color(COLOR_BTNFACE);
  auto v = reinterpret_cast<uintptr_t>(w->cls->background);
  if (v > 0 && v <= 31) return draw::sys_color(static_cast<int>(v) - 1);  // (HBRUSH)(COLOR_x + 1)
  return draw::sys_color(COLOR_BTNFACE);
}

bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return empty(r) ? RECT{} : r;
}
RECT unite(const RECT& a, const RECT& b) {
  if (empty(a)) return b;
  if (empty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
RECT moved(const RECT& r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Keeps a part list short: overlapping parts merge, and past a handful the
// list becomes its bounds.
void add_part(std::vector<RECT>& parts, RECT r) {
  if (empty(r)) return;
  for (size_t i = 0; i < parts.size();) {
    if (!empty(intersect(parts[i], r))) {
      r = unite(r, parts[i]);
      parts.erase(parts.begin() + static_cast<long>(i));
      i = 0;
    } else {
      ++i;
    }
  }
  parts.push_back(r);
  if (parts.size() > 8) {
    RECT all{};
    for (const RECT& p : parts) all = unite(all, p);
    parts.assign(1, all);
  }
}

// A window's client area in its top level's window pixels, cut by its
// ancestors; false when it or an ancestor is hidden.
bool place(HWND h, POINT& origin, RECT& visible) {
  Window* w = find(h);
  if (!w) return false;
  origin = {w->nc.left, w->nc.top};
  visible = {origin.x, origin.y, origin.x + client_width(w), origin.y + client_height(w)};
  for (Window* k = w; k->parent; k = find(k->parent)) {
    Window* p = find(k->parent);
    if (!p || !(k->style & WS_VISIBLE)) return false;
    const int dx = k->rect.left + p->nc.left, dy = k->rect.top + p->nc.top;
    origin.x += dx, origin.y += dy;
    visible = moved(visible, dx, dy);
    visible = intersect(visible, {p->nc.left, p->nc.top, p->nc.left + client_width(p), p->nc.top + client_height(p)});
  }
  return true;
}

// The whole window (non-client parts included) in its top level's pixels, cut
// by its ancestors; empty when hidden.
RECT outer_place(HWND h) {
  Window* w = find(h);
  if (!w) return {};
  if (!w->parent) return {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  POINT o;
  RECT v;
  if (!(w->style & WS_VISIBLE) || !place(w->parent, o, v)) return {};
  return intersect(moved(w->rect, o.x, o.y), v);
}

bool has_nc(const Window* w) { return w->nc.left || w->nc.top || w->nc.right || w->nc.bottom; }

// The non-client strips of a window at `origin`, in top-level pixels.
std::vector<RECT> nc_strips(const Window* w, POINT origin) {
  const int ow = w->rect.right - w->rect.left, oh = w->rect.bottom - w->rect.top;
  std::vector<RECT> out;
  for (RECT r : {RECT{0, 0, ow, w->nc.top}, RECT{0, oh - w->nc.bottom, ow, oh},
                 RECT{0, w->nc.top, w->nc.left, oh - w->nc.bottom}, RECT{ow - w->nc.right, w->nc.top, ow, oh - w->nc.bottom}})
    if (!empty(r)) out.push_back(moved(r, origin.x, origin.y));
  return out;
}

// Draws the non-client parts the layer owns into the window's own copy.
void paint_nc(HWND h, Window* w) {
  const int ow = std::max<int>(w->rect.right - w->rect.left, 1), oh = std::max<int>(w->rect.bottom - w->rect.top, 1);
  if (!w->ncSurface || w->ncSurface->width != ow || w->ncSurface->height != oh)
    w->ncSurface = std::make_shared<draw::Surface>(ow, oh);
  w->ncDirty = false;
  if (!w->ncSurface->bits) return;
  nc_paint(h, w->ncSurface->dc);
}

void beneath(Window* w, draw::Surface& s, const RECT& update);

// A surface of the window's client size; a new one must be painted whole.
draw::Surface* own_surface(Window* w) {
  int cw = std::max<int>(client_width(w), 1), ch = std::max<int>(client_height(w), 1);
  if (!w->surface || w->surface->width != cw || w->surface->height != ch) {
    w->surface = std::make_shared<draw::Surface>(cw, ch);
    w->painted = false;
  }
  return w->surface.get();
}

// Paints every window of the tree whose area meets `damage` (top-level
// pixels), each clipped to its part of it. Windows never painted paint whole
// and add their area to `fresh`.
void paint_tree(HWND h, POINT origin, const RECT& limit, const std::vector<RECT>& damage, std::vector<RECT>& fresh) {
  auto keep = hold(h);
  if (!keep || !(keep->style & WS_VISIBLE)) return;
  Window* w = keep.get();
  if (has_nc(w) && (w->ncDirty || !w->painted || !w->ncSurface)) {
    paint_nc(h, w);
    for (const RECT& r : nc_strips(w, origin)) add_part(fresh, intersect(r, limit));
  }
  origin = {origin.x + w->nc.left, origin.y + w->nc.top};  // the client area's
  RECT client{0, 0, client_width(w), client_height(w)};
  RECT visible = intersect(moved(client, origin.x, origin.y), limit);
  if (empty(client) || empty(visible)) return;
  draw::Surface* s = own_surface(w);
  RECT update{};
  if (!w->painted) {
    update = client;
    add_part(fresh, visible);
  } else {
    for (const RECT& d : damage) update = unite(update, intersect(d, visible));
    update = moved(update, -origin.x, -origin.y);
    // A part that lies on one child alone is that child's to paint.
    for (HWND c : w->children)
      if (Window* k = find(c); k && (k->style & WS_VISIBLE) && !empty(update) &&
                               update.left >= k->rect.left && update.top >= k->rect.top &&
                               update.right <= k->rect.right && update.bottom <= k->rect.bottom)
        update = {};
  }
  if (!empty(update) && s->bits) {
    const bool erase = !w->painted || !w->noErase;
    w->painted = true;
    w->noErase = w->eraseAsked = false;
    HRGN clip = CreateRectRgn(update.left, update.top, update.right, update.bottom);
    SelectClipRgn(s->dc, clip);
    s->clip = update;
    if ((w->exStyle & WS_EX_TRANSPARENT) && w->parent) beneath(w, *s, update);
    else draw::fill(s->dc, update, background_of(w));
    // As BeginPaint does: the window may erase its background itself,
    // unless it was invalidated without erasing.
    if (erase) SendMessageW(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(s->dc), 0);
    t_painting[h] = Painting{s->dc, update};
    SendMessageW(h, WM_PAINT, 0, 0);
    t_painting.erase(h);
    SelectClipRgn(s->dc, nullptr);
    s->clip = {};
    DeleteObject(clip);
  }
  std::vector<HWND> kids = w->children;
  for (HWND c : kids)
    if (Window* k = find(c)) paint_tree(c, {origin.x + k->rect.left, origin.y + k->rect.top}, visible, damage, fresh);
}

void copy_rect(draw::Surface& to, const RECT& r, const draw::Surface& from, int fx, int fy) {
  if (!to.bits || !from.bits) return;
  for (LONG y = r.top; y < r.bottom; ++y)
    std::copy_n(from.bits + static_cast<size_t>(y - r.top + fy) * from.width + fx, r.right - r.left,
                to.bits + static_cast<size_t>(y) * to.width + r.left);
}

// Where a window's pixels may show, in top-level pixels: null for anywhere,
// else the rectangles of its regions and its ancestors' (child regions only:
// the top level's own is applied to the composed frame).
using Shape = std::vector<RECT>;
std::shared_ptr<const Shape> narrow(const std::shared_ptr<const Shape>& outer, const Window* w, POINT origin) {
  if (!w->region || !w->parent) return outer;
  auto out = std::make_shared<Shape>();
  for (const RECT& r : w->regionRects) {
    RECT m = moved(r, origin.x, origin.y);
    if (!outer) {
      out->push_back(m);
      continue;
    }
    for (const RECT& o : *outer)
      if (RECT k = intersect(m, o); !empty(k)) out->push_back(k);
  }
  return out;
}

void copy_shaped(draw::Surface& to, const RECT& r, const draw::Surface& from, POINT origin, const Shape* shape) {
  if (!shape) return copy_rect(to, r, from, r.left - origin.x, r.top - origin.y);
  for (const RECT& s : *shape)
    if (RECT k = intersect(r, s); !empty(k)) copy_rect(to, k, from, k.left - origin.x, k.top - origin.y);
}

// Copies each window's own pixels of `part` into the frame, children over parents.
void compose_tree(HWND h, POINT origin, const RECT& limit, const RECT& part, draw::Surface& frame,
                  std::shared_ptr<const Shape> shape = nullptr) {
  Window* w = find(h);
  if (!w || !(w->style & WS_VISIBLE) || !w->surface) return;
  shape = narrow(shape, w, origin);
  if (has_nc(w) && w->ncSurface)
    for (const RECT& strip : nc_strips(w, origin))
      if (RECT r = intersect(intersect(strip, limit), part); !empty(r))
        copy_shaped(frame, r, *w->ncSurface, origin, shape.get());
  origin = {origin.x + w->nc.left, origin.y + w->nc.top};
  RECT client{0, 0, client_width(w), client_height(w)};
  RECT visible = intersect(moved(client, origin.x, origin.y), limit);
  RECT r = intersect(visible, part);
  if (empty(r)) return;
  copy_shaped(frame, r, *w->surface, origin, shape.get());
  std::vector<HWND> kids = w->children;
  for (HWND c : kids)
    if (Window* k = find(c))
      compose_tree(c, {origin.x + k->rect.left, origin.y + k->rect.top}, visible, part, frame, shape);
}

// A transparent child (WS_EX_TRANSPARENT) paints over what lies beneath it:
// its parent's pixels and the siblings made before it.
void beneath(Window* w, draw::Surface& s, const RECT& update) {
  Window* p = find(w->parent);
  if (!p || !p->surface) return;
  const RECT all = intersect(update, RECT{0, 0, s.width, s.height});
  const RECT onParent = intersect(moved(all, w->rect.left, w->rect.top),
                                  RECT{0, 0, p->surface->width, p->surface->height});
  if (!empty(onParent))
    copy_rect(s, moved(onParent, -w->rect.left, -w->rect.top), *p->surface, onParent.left, onParent.top);
  for (HWND c : p->children) {
    if (c == w->handle) break;
    if (Window* k = find(c))
      compose_tree(c, {k->rect.left - w->rect.left, k->rect.top - w->rect.top}, all, all, s);
  }
}

// A shaped top level's pixels outside its region are not the window's: 0.
void clear_outside(const Window* t, const RECT& part, draw::Surface& frame) {
  if (!t->region || !frame.bits) return;
  std::vector<std::pair<LONG, LONG>> spans;
  for (LONG y = part.top; y < part.bottom; ++y) {
    spans.clear();
    for (const RECT& r : t->regionRects)
      if (r.top <= y && y < r.bottom) spans.emplace_back(r.left, r.right);
    std::sort(spans.begin(), spans.end());
    uint32_t* row = frame.bits + static_cast<size_t>(y) * frame.width;
    LONG x = part.left;
    for (const auto& [l, r] : spans) {
      if (l > x) std::fill(row + x, row + std::min(l, part.right), 0u);
      x = std::max(x, r);
      if (x >= part.right) break;
    }
    if (x < part.right) std::fill(row + x, row + part.right, 0u);
  }
}

// The window under a point given in h's window pixels; the point comes back
// in the found window's client pixels, and `nonclient` tells whether it lies
// on that window's non-client parts.
HWND child_at(HWND h, int& x, int& y, bool& nonclient) {
  nonclient = false;
  for (;;) {
    Window* w = find(h);
    x -= w->nc.left;
    y -= w->nc.top;
    if (x < 0 || y < 0 || x >= client_width(w) || y >= client_height(w)) {
      nonclient = true;
      return h;
    }
    HWND hit = nullptr;
    // Later children lie on top.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
      Window* k = find(*it);
      if (!k || !(k->style & WS_VISIBLE)) continue;
      if (x >= k->rect.left && x < k->rect.right && y >= k->rect.top && y < k->rect.bottom &&
          in_region(k, x - k->rect.left, y - k->rect.top)) {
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

}  // namespace

HWND window_at(HWND top, int& x, int& y, bool& nonclient) {
  if (!find(top)) return nullptr;
  return child_at(top, x, y, nonclient);
}

namespace {

std::set<HWND>& shown() {
  static auto* s = new std::set<HWND>;
  return *s;
}

}  // namespace

}  // namespace pel::user

using namespace pel::user;

extern "C" HDC BeginPaint(HWND h, PAINTSTRUCT* ps) {
  auto it = t_painting.find(h);
  if (ps) *ps = PAINTSTRUCT{};
  if (it == t_painting.end()) return nullptr;
  if (ps) {
    ps->hdc = it->second.dc;
    ps->rcPaint = it->second.update;
  }
  return it->second.dc;
}

extern "C" BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

extern "C" int ScrollWindowEx(HWND h, int dx, int dy, const RECT*, const RECT*, HRGN, RECT* updateRect, UINT flags) {
  if (updateRect) *updateRect = {};
  if (!find(h)) return 0;  // ERROR
  // What waits to be painted is painted first, so that it moves with the rest.
  paint_pending(top_of(h));
  Window* w = find(h);
  if (!w) return 0;
  const int cw = client_width(w), ch = client_height(w);
  dx = std::clamp(dx, -cw, cw);
  dy = std::clamp(dy, -ch, ch);
  if (dx == 0 && dy == 0) return 1;  // NULLREGION
  draw::Surface* s = own_surface(w);
  if (s->bits && s->width == cw && s->height == ch) {
    const int width = cw - std::abs(dx);
    for (int k = 0; k < ch - std::abs(dy); ++k) {
      const int to = dy > 0 ? ch - 1 - k : k;  // rows move away from the side they leave
      uint32_t* row = s->bits + static_cast<size_t>(to) * cw;
      const uint32_t* from = s->bits + static_cast<size_t>(to - dy) * cw;
      std::memmove(row + std::max(dx, 0), from + std::max(-dx, 0), static_cast<size_t>(width) * sizeof(uint32_t));
    }
  }
  if (flags & SW_SCROLLCHILDREN)
    for (HWND c : w->children)
      if (Window* k = find(c)) k->rect = moved(k->rect, dx, dy);
  std::vector<RECT> strips;
  if (dy > 0) strips.push_back({0, 0, cw, dy});
  if (dy < 0) strips.push_back({0, ch + dy, cw, ch});
  if (dx > 0) strips.push_back({0, 0, dx, ch});
  if (dx < 0) strips.push_back({cw + dx, 0, cw, ch});
  invalidate(h, {0, 0, cw, ch}, false);
  RECT all{};
  for (const RECT& r : strips) {
    if (flags & SW_INVALIDATE) invalidate(h, r, true);
    all = unite(all, r);
  }
  if (updateRect) *updateRect = all;
  return 2;  // SIMPLEREGION
}

namespace pel::user {

namespace {

// The windows holding a DC from GetDC: what they draw reaches the frame at
// each flush until they release it.
std::map<HDC, HWND>& window_dcs() {
  static auto* m = new std::map<HDC, HWND>;
  return *m;
}

HDC get_window_dc(HWND h) {
  Window* w = find(h);
  if (!w) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  if (draw::Surface* s = own_surface(w); dc && s->bitmap) SelectObject(dc, s->bitmap);
  window_dcs()[dc] = h;
  return dc;
}

int release_window_dc(HWND, HDC dc) {
  auto it = window_dcs().find(dc);
  if (it == window_dcs().end()) return 0;
  if (Window* w = find(it->second)) {
    RECT client{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    invalidate(it->second, client, false);
  }
  window_dcs().erase(it);
  DeleteDC(dc);
  return 1;
}

[[maybe_unused]] const bool g_window_dcs = [] {
  pel_gdi_set_window_dc(get_window_dc, release_window_dc);
  return true;
}();

// Paints what changed in one top level and composes it into the frame;
// answers the composed parts (all of it when `whole`).
std::vector<RECT> update_top(HWND top, bool whole) {
  Window* t = find(top);
  std::vector<RECT> parts;
  if (!t) return parts;
  RECT client{0, 0, t->rect.right - t->rect.left, t->rect.bottom - t->rect.top};
  for (auto& [dc, h] : window_dcs())
    if (top_of(h) == top) {
      POINT o;
      RECT v;
      if (place(h, o, v)) add_part(t->recompose, v);
    }
  std::vector<RECT> damage = whole ? std::vector<RECT>{client} : t->repaint;
  t->repaint.clear();
  parts = t->recompose;
  t->recompose.clear();
  for (const RECT& d : damage) add_part(parts, intersect(d, client));
  std::vector<RECT> fresh;
  if (whole) {
    // Everything paints again, as a first paint does.
    std::vector<HWND> all{top};
    for (size_t i = 0; i < all.size(); ++i)
      if (Window* w = find(all[i])) {
        w->painted = false;
        all.insert(all.end(), w->children.begin(), w->children.end());
      }
  }
  paint_tree(top, {0, 0}, client, damage, fresh);
  if ((t = find(top)) == nullptr) return {};
  for (const RECT& f : fresh) add_part(parts, f);
  int cw = std::max<int>(client.right, 1), ch = std::max<int>(client.bottom, 1);
  if (!t->frame || t->frame->width != cw || t->frame->height != ch) {
    t->frame = std::make_shared<draw::Surface>(cw, ch);
    parts.assign(1, client);
  }
  for (RECT& p : parts) {
    p = intersect(p, client);
    compose_tree(top, {0, 0}, client, p, *t->frame);
    clear_outside(t, p, *t->frame);
  }
  parts.erase(std::remove_if(parts.begin(), parts.end(), empty), parts.end());
  return parts;
}

}  // namespace

void paint_pending(HWND top) {
  Window* t = find(top);
  if (!t || t->repaint.empty()) return;
  RECT client{0, 0, t->rect.right - t->rect.left, t->rect.bottom - t->rect.top};
  std::vector<RECT> damage;
  damage.swap(t->repaint);
  std::vector<RECT> fresh;
  paint_tree(top, {0, 0}, client, damage, fresh);
  if ((t = find(top)) == nullptr) return;
  for (const RECT& d : damage) add_part(t->recompose, d);
  for (const RECT& f : fresh) add_part(t->recompose, f);
}

void invalidate_nc(HWND h) {
  Window* w = find(h);
  if (!w || !has_nc(w)) return;
  w->ncDirty = true;
  Window* t = find(top_of(h));
  RECT outer = outer_place(h);
  if (!t || empty(outer)) return;
  POINT o{outer.left, outer.top};
  if (w->parent) {
    RECT v;
    place(w->parent, o, v);
    o = {o.x + w->rect.left, o.y + w->rect.top};
  }
  for (const RECT& r : nc_strips(w, o)) add_part(t->repaint, intersect(r, outer));
  t->dirty = true;
}

void invalidate(HWND h, const RECT& rect, bool repaint) {
  POINT o;
  RECT v;
  if (!place(h, o, v)) {
    // A window just hidden leaves its area to what lies under it.
    Window* w = find(h);
    if (!w || !w->parent || !place(w->parent, o, v)) return;
    RECT r = moved(w->rect, o.x, o.y);
    if (Window* t = find(top_of(h))) add_part(t->repaint, intersect(r, v)), t->dirty = true;
    return;
  }
  Window* t = find(top_of(h));
  if (!t) return;
  RECT r = intersect(moved(rect, o.x, o.y), v);
  add_part(repaint ? t->repaint : t->recompose, r);
  t->dirty = true;
}

}  // namespace pel::user

bool pel_render(HWND top, PelFrame& out) {
  Window* w = find(top);
  out = PelFrame();
  out.window = top;
  if (!w) return false;
  RECT rc{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  if (!(w->style & WS_VISIBLE) || rc.right <= 0 || rc.bottom <= 0) return true;
  if (rc.right > kPelMaxSurfaceSide || rc.bottom > kPelMaxSurfaceSide) return false;
  if (is_layered(w)) {  // its pixels are what it was given, with their alpha
    if (w->layered.empty()) return true;
    out.width = rc.right, out.height = rc.bottom, out.alpha = true;
    out.pixels = w->layered;
    return true;
  }
  // What is pending stays pending: the presenter has not seen it yet.
  std::vector<RECT> repaint = w->repaint, recompose = w->recompose;
  update_top(top, true);
  if ((w = find(top)) == nullptr || !w->frame || !w->frame->bits) return false;
  for (const RECT& r : repaint) add_part(w->repaint, r);
  for (const RECT& r : recompose) add_part(w->recompose, r);
  draw::Surface& s = *w->frame;
  out.width = s.width;
  out.height = s.height;
  out.pixels.assign(s.bits, s.bits + static_cast<size_t>(s.width) * s.height);
  // Pop-ups it owns (a dropped list) lie over it on the screen: the picture
  // shows them where they overlap. The window's own frame keeps only its pixels.
  RECT own = w->rect;
  for (HWND p : top_levels()) {
    Window* pw = find(p);
    if (!pw || pw->owner != top || !(pw->style & WS_POPUP) || !(pw->style & WS_VISIBLE) || is_layered(pw)) continue;
    RECT pr = pw->rect;
    if (pr.right - pr.left > kPelMaxSurfaceSide || pr.bottom - pr.top > kPelMaxSurfaceSide) continue;
    std::vector<RECT> prepaint = pw->repaint, precompose = pw->recompose;
    update_top(p, true);
    if ((pw = find(p)) == nullptr || !pw->frame || !pw->frame->bits) continue;
    for (const RECT& r : prepaint) add_part(pw->repaint, r);
    for (const RECT& r : precompose) add_part(pw->recompose, r);
    RECT on = intersect(moved(pr, -own.left, -own.top), {0, 0, s.width, s.height});
    for (LONG y = on.top; y < on.bottom; ++y) {
      const uint32_t* from = pw->frame->bits + static_cast<size_t>(y + own.top - pr.top) * pw->frame->width +
                             (on.left + own.left - pr.left);
      uint32_t* to = out.pixels.data() + static_cast<size_t>(y) * s.width + on.left;
      // A shaped pop-up covers its owner only inside its region.
      for (LONG x = 0; x < on.right - on.left; ++x)
        if (in_region(pw, on.left + x + own.left - pr.left, y + own.top - pr.top)) to[x] = from[x];
    }
  }
  for (auto& p : out.pixels) p &= 0x00FFFFFF;
  return true;
}

void pel_flush_frames() {
  // A presenter new to the windows gets each one whole first.
  static PelPresenter* last = nullptr;
  bool fresh = pel_presenter() != last;
  last = pel_presenter();
  for (HWND t : top_levels()) {
    Window* w = find(t);
    if (!w) continue;
    bool open_dc = false;
    for (auto& [dc, h] : window_dcs()) open_dc = open_dc || top_of(h) == t;
    if (!w->dirty && !open_dc) continue;
    w->dirty = false;
    // A layered window shows its given pixels whole, and nothing before them.
    const bool layered = is_layered(w);
    bool visible = (w->style & WS_VISIBLE) && !(layered && w->layered.empty());
    if (!visible && !shown().count(t)) continue;
    PelFrame f;
    f.window = t;
    RECT rc{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    if (visible && layered) {
      f.width = rc.right, f.height = rc.bottom, f.alpha = true;
      f.pixels = w->layered;
    } else if (visible && rc.right > 0 && rc.bottom > 0) {
      bool first = fresh || !shown().count(t) || !w->frame || w->frame->width != rc.right || w->frame->height != rc.bottom;
      std::vector<RECT> parts = update_top(t, false);
      if ((w = find(t)) == nullptr || !w->frame || !w->frame->bits) continue;
      if (parts.empty() && !first) continue;
      const draw::Surface& s = *w->frame;
      f.width = s.width;
      f.height = s.height;
      if (first || !pel_presenter()->takes_parts()) {
        f.pixels.assign(s.bits, s.bits + static_cast<size_t>(s.width) * s.height);
      } else {
        f.parts = parts;
        size_t total = 0;
        for (const RECT& p : parts) total += static_cast<size_t>(p.right - p.left) * (p.bottom - p.top);
        f.pixels.reserve(total);
        for (const RECT& p : parts)
          for (LONG y = p.top; y < p.bottom; ++y)
            f.pixels.insert(f.pixels.end(), s.bits + static_cast<size_t>(y) * s.width + p.left,
                            s.bits + static_cast<size_t>(y) * s.width + p.right);
      }
      for (auto& p : f.pixels) p &= 0x00FFFFFF;
    }
    if (visible) shown().insert(t);
    else shown().erase(t);
    pel_presenter()->show(f);
  }
  for (auto it = shown().begin(); it != shown().end();) {
    // A window gone, or one that became a child, has no frame of its own any more.
    Window* w = find(*it);
    if (!w || w->parent) {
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
POINT g_cursor{0, 0};  // where the last mouse input was, on the screen

UINT double_click_of(UINT down) {
  return down == WM_LBUTTONDOWN ? WM_LBUTTONDBLCLK : down == WM_RBUTTONDOWN ? WM_RBUTTONDBLCLK : WM_MBUTTONDBLCLK;
}

// The buttons follow the input, so a move while one is held carries it.
void button_state(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: input_key_state(VK_LBUTTON, message == WM_LBUTTONDOWN); break;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: input_key_state(VK_RBUTTON, message == WM_RBUTTONDOWN); break;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: input_key_state(VK_MBUTTON, message == WM_MBUTTONDOWN); break;
  }
}

// A press carries its own button; a move carries the buttons held.
WPARAM mouse_keys(UINT message) {
  WPARAM keys = (key_down_now(VK_SHIFT) ? MK_SHIFT : 0) | (key_down_now(VK_CONTROL) ? MK_CONTROL : 0);
  if (message == WM_MOUSEMOVE) keys = held_mouse_keys();
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) keys |= MK_LBUTTON;
  if (message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK) keys |= MK_RBUTTON;
  if (message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK) keys |= MK_MBUTTON;
  return keys;
}

}  // namespace

void pel_input_mouse(HWND top, UINT message, int x, int y) {
  if (Window* l = find(top); is_layered(l) && (l->exStyle & WS_EX_TRANSPARENT) && !GetCapture())
    if ((top = pass_through(top, x, y)) == nullptr) return;
  Window* t = find(top);
  if (!t || !takes_input(top)) return;
  g_cursor = {t->rect.left + x, t->rect.top + y};
  button_state(message);
  if (move_drag_input(message, g_cursor)) return;
  // Outside its region the point is not the window's: what lies below gets it.
  if (!GetCapture() && !in_region(t, x, y)) {
    if (HWND below = top_window_at(g_cursor, top); below && takes_input(below)) {
      const RECT b = find(below)->rect;
      return pel_input_mouse(below, message, g_cursor.x - b.left, g_cursor.y - b.top);
    }
    track_pointer(nullptr, false, g_cursor);
    return;
  }
  cursor_over(top);
  if (menubar::input_mouse(top, message, x, y)) return;
  if (wscroll::dragging()) return wscroll::drag(message, g_cursor);
  int topX = x, topY = y;
  {
    int ux = x, uy = y;
    bool nc = false;
    HWND under = child_at(top, ux, uy, nc);
    track_pointer(under, nc, g_cursor);
  }
  HWND target = GetCapture();
  // A capture left in a window that takes no input (its top level disabled
  // under a modal dialog) would swallow the dialog's presses: it ends.
  if (target && !takes_input(target)) {
    ReleaseCapture();
    target = nullptr;
  }
  const bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
  if (target) {
    POINT p{x + t->rect.left, y + t->rect.top};
    ScreenToClient(target, &p);
    x = p.x, y = p.y;
  } else {
    bool nonclient = false;
    target = child_at(top, x, y, nonclient);
    if (!takes_input(target)) return;
    // The window says what part of it lies there (a borderless window may
    // answer HTCAPTION, so a press there moves it).
    const LRESULT hit = SendMessageW(target, WM_NCHITTEST, 0,
                                     MAKELPARAM(static_cast<WORD>(g_cursor.x), static_cast<WORD>(g_cursor.y)));
    if (hit == HTNOWHERE || hit == HTERROR || !find(target)) return;
    if (press && GetActiveWindow() != top) SetActiveWindow(top);
    if (hit != HTCLIENT && !nonclient && message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
      PostMessageW(target, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit),
                   MAKELPARAM(static_cast<WORD>(g_cursor.x), static_cast<WORD>(g_cursor.y)));
      return;
    }
    if (nonclient) {
      wscroll::mouse(target, message, x, y);
      return;
    }
    // The window under the pointer (or a parent) chooses its shape.
    if (message == WM_MOUSEMOVE)
      SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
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

extern "C" BOOL GetCursorPos(POINT* p) {
  if (!p) return FALSE;
  *p = g_cursor;
  return TRUE;
}

extern "C" BOOL SetCursorPos(int x, int y) {
  g_cursor = {x, y};
  if (HWND top = top_window_at(g_cursor)) {
    const RECT r = find(top)->rect;
    pel_input_mouse(top, WM_MOUSEMOVE, x - r.left, y - r.top);
  } else {
    track_pointer(nullptr, false, g_cursor);
  }
  return TRUE;
}

void pel_input_leave(HWND top) {
  if (!find(top)) return;
  track_pointer(nullptr, false, g_cursor);
}

void pel_input_wheel(HWND top, int x, int y, int delta) {
  Window* t = find(top);
  if (!t || !takes_input(top)) return;
  HWND to = GetFocus() && top_of(GetFocus()) == top ? GetFocus() : top;
  if (!takes_input(to)) return;
  POINT p{x + t->rect.left, y + t->rect.top};
  WPARAM keys = mouse_keys(0);
  PostMessageW(to, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(static_cast<SHORT>(delta))),
               MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

void pel_input_key(UINT vk, bool down) {
  if (vk > 255) return;
  input_key_state(vk, down);
  bool alt = key_down_now(VK_MENU);
  UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  HWND to = GetFocus() ? GetFocus() : GetActiveWindow();
  if (menubar::input_key(vk, down) || !to || !takes_input(to) ||
      !PostMessageW(to, msg, vk, down ? 1 : static_cast<LPARAM>(0xC0000001u)))
    key_state_follow(MSG{nullptr, msg, vk, 0, 0, {0, 0}});  // no message carries it: the key counts at once
}

void pel_input_text(std::u16string_view text) {
  HWND to = GetFocus() ? GetFocus() : GetActiveWindow();
  bool alt = key_down_now(VK_MENU);
  for (char16_t c : text) {
    if (menubar::input_text(c)) continue;
    if (to && takes_input(to)) PostMessageW(to, alt ? WM_SYSCHAR : WM_CHAR, c, 1);
  }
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
