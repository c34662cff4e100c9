/*
 * Keeps, draws and works the scroll bars that a window carries in its non-client area, and answers
 * the Win32 scroll bar calls for them. The state lives in each window's `hbar` and `vbar`; one
 * layout function places the thumb for painting, hit testing and dragging alike, so the three
 * agree. A press on a thumb starts a drag held in a single process-wide record, which later moves
 * and the button release are then measured against. User input only posts scroll messages: the
 * stored position changes when the program calls SetScrollInfo or SetScrollPos.
 */
#include "wscroll.h"

#include <algorithm>

#include "draw.h"
#include "window.h"

namespace pel::user::wscroll {

namespace {

constexpr int kSide = 17;  // SM_CXVSCROLL: bar width and arrow length
constexpr int kMinThumb = 8;

using Bar = Window::ScrollBar;

Bar* bar_of(Window* w, int which) { return which == SB_HORZ ? &w->hbar : which == SB_VERT ? &w->vbar : nullptr; }

// The last page must still fit, so the highest position is max - (page - 1): range 0 to 100 with
// page 10 stops at 91. Page 0 counts like page 1. The result is never below min, which std::clamp
// in `clamp` relies on.
int max_pos(const Bar& b) { return std::max(b.min, b.max - std::max(static_cast<int>(b.page) - 1, 0)); }

void clamp(Bar& b) { b.pos = std::clamp(b.pos, b.min, max_pos(b)); }

// Along a bar of `length` pixels: the thumb's start and size.
void thumb(const Bar& b, int length, int& start, int& size) {
  // Example: length 200, range 0 to 100, page 10. The track is 200 - 34 = 166, the thumb 166 * 10
  // / 101 = 16, and at position 91 it starts at 17 + 150 = 167, so it ends at 183 where the lower
  // arrow begins.
  const int track = std::max(0, length - 2 * kSide);
  const long long range = static_cast<long long>(b.max) - b.min + 1;
  size = b.page > 0 && range > 0 ? static_cast<int>(std::max<long long>(kMinThumb, track * static_cast<long long>(b.page) / range))
                                 : kSide;
  // On a bar too short for both arrows the track is 0, so the size becomes 0 and paint_bar draws
  // no thumb.
  size = std::min(size, track);
  const int span = max_pos(b) - b.min;
  // While held, the thumb follows the pointer, not the position the program last set.
  const int pos = b.tracking ? b.trackPos : b.pos;
  start = kSide + (span > 0 ? static_cast<int>(static_cast<long long>(pos - b.min) * (track - size) / span) : 0);
}

struct Drag {
  HWND window = nullptr;
  bool vertical = false;
  int grab = 0;  // where on the thumb it was taken
};
Drag g_drag;

// Posted, not sent, so the window procedure runs later from the queue. Only the low 16 bits of the
// position fit: 70000 arrives as 4464.
void tell(HWND h, bool vertical, WORD code, int pos) {
  PostMessageW(h, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
}

void arrow(HDC dc, const RECT& r, int direction) {  // 0 up, 1 down, 2 left, 3 right
  draw::fill(dc, r, draw::sys_color(COLOR_BTNFACE));
  draw::edge(dc, r, false, true);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const COLORREF c = draw::sys_color(COLOR_BTNTEXT);
  // Four strips, one pixel thick, make the triangle; their lengths are 1, 3, 5, 7 or the reverse.
  for (int k = 0; k < 4; ++k) {
    switch (direction) {
      case 0: draw::fill(dc, {cx - k, cy - 2 + k, cx + k + 1, cy - 1 + k}, c); break;
      case 1: draw::fill(dc, {cx - 3 + k, cy - 1 + k, cx + 4 - k, cy + k}, c); break;
      case 2: draw::fill(dc, {cx - 2 + k, cy - k, cx - 1 + k, cy + k + 1}, c); break;
      default: draw::fill(dc, {cx - 1 + k, cy - 3 + k, cx + k, cy + 4 - k}, c); break;
    }
  }
}

void paint_bar(HDC dc, const Bar& b, const RECT& r, bool vertical) {
  draw::fill(dc, r, RGB(232, 232, 232));
  const int length = vertical ? r.bottom - r.top : r.right - r.left;
  int start, size;
  thumb(b, length, start, size);
  if (vertical) {
    arrow(dc, {r.left, r.top, r.right, r.top + kSide}, 0);
    arrow(dc, {r.left, r.bottom - kSide, r.right, r.bottom}, 1);
    if (size > 0) {
      RECT t{r.left, r.top + start, r.right, r.top + start + size};
      draw::fill(dc, t, draw::sys_color(COLOR_BTNFACE));
      draw::edge(dc, t, false, true);
    }
  } else {
    arrow(dc, {r.left, r.top, r.left + kSide, r.bottom}, 2);
    arrow(dc, {r.right - kSide, r.top, r.right, r.bottom}, 3);
    if (size > 0) {
      RECT t{r.left + start, r.top, r.left + start + size, r.bottom};
      draw::fill(dc, t, draw::sys_color(COLOR_BTNFACE));
      draw::edge(dc, t, false, true);
    }
  }
}

}  // namespace

// Class names are stored in lower case, so plain comparison is enough.
bool own_bars(HWND h) {
  Window* w = find(h);
  if (!w) return false;
  const auto& n = w->cls->name;
  return n == u"listbox" || n == u"combobox" || n == u"edit";
}

void paint(HWND h, HDC dc) {
  Window* w = find(h);
  if (!w || own_bars(h)) return;
  const int ow = w->rect.right - w->rect.left, oh = w->rect.bottom - w->rect.top;
  const int top = w->nc.top, cw = client_width(w), ch = client_height(w);
  // A non-zero inset on the right or bottom is what says that the bar is there. Rectangles count
  // from the window's top left, hence the added nc.left and nc.top.
  if (w->nc.right) paint_bar(dc, w->vbar, {w->nc.left + cw, top, ow, top + ch}, true);
  if (w->nc.bottom) paint_bar(dc, w->hbar, {w->nc.left, top + ch, w->nc.left + cw, oh}, false);
  if (w->nc.right && w->nc.bottom) draw::fill(dc, {w->nc.left + cw, top + ch, ow, oh}, draw::sys_color(COLOR_BTNFACE));
}

bool mouse(HWND h, UINT message, int x, int y) {
  Window* w = find(h);
  if (!w || own_bars(h)) return false;
  const int cw = client_width(w), ch = client_height(w);
  bool vertical;
  int along, length;
  // The point is in client pixels, so a bar begins just past the client width or height. The
  // corner between two bars matches neither test.
  if (w->nc.right && x >= cw && y >= 0 && y < ch) vertical = true, along = y, length = ch;
  else if (w->nc.bottom && y >= ch && x >= 0 && x < cw) vertical = false, along = x, length = cw;
  else return false;
  // Other mouse messages over a bar are consumed without effect.
  if (message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK) return true;
  Bar& b = vertical ? w->vbar : w->hbar;
  int start, size;
  thumb(b, length, start, size);
  WORD code;
  if (along < kSide) code = SB_LINEUP;
  else if (along >= length - kSide) code = SB_LINEDOWN;
  else if (along < start) code = SB_PAGEUP;
  else if (along >= start + size) code = SB_PAGEDOWN;
  else {
    // Keeping the offset inside the thumb stops it from jumping to the pointer at the first move.
    g_drag = Drag{h, vertical, along - start};
    b.tracking = true;
    b.trackPos = b.pos;
    return true;
  }
  tell(h, vertical, code, 0);
  tell(h, vertical, SB_ENDSCROLL, 0);
  return true;
}

bool dragging() { return g_drag.window && IsWindow(g_drag.window); }

void drag(UINT message, POINT screen) {
  HWND h = g_drag.window;
  Window* w = find(h);
  // The window may have been destroyed during the drag.
  if (!w) {
    g_drag = Drag{};
    return;
  }
  ScreenToClient(h, &screen);
  const bool vertical = g_drag.vertical;
  Bar& b = vertical ? w->vbar : w->hbar;
  const int length = vertical ? client_height(w) : client_width(w);
  int start, size;
  thumb(b, length, start, size);
  // At least 1, since it divides below when the thumb fills the track.
  const int room = std::max(1, length - 2 * kSide - size);
  const int at = (vertical ? screen.y : screen.x) - g_drag.grab - kSide;
  // The inverse of `thumb`: with room 150, positions 0 to 91 and the thumb moved 75 pixels, 75 *
  // 91 / 150 gives 45.
  const int pos = b.min + static_cast<int>(static_cast<long long>(std::clamp(at, 0, room)) * (max_pos(b) - b.min) / room);
  if (message == WM_MOUSEMOVE && pos != b.trackPos) {
    b.trackPos = pos;
    invalidate_nc(h);
    tell(h, vertical, SB_THUMBTRACK, pos);
  } else if (message == WM_LBUTTONUP) {
    g_drag = Drag{};
    b.tracking = false;
    invalidate_nc(h);
    tell(h, vertical, SB_THUMBPOSITION, pos);
    tell(h, vertical, SB_ENDSCROLL, 0);
  }
}

}  // namespace pel::user::wscroll

using namespace pel::user;

extern "C" int SetScrollInfo(HWND h, int which, const SCROLLINFO* si, BOOL redraw) {
  if (which == SB_CTL) return static_cast<int>(SendMessageW(h, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(si)));
  Window* w = find(h);
  Window::ScrollBar* b = w ? wscroll::bar_of(w, which) : nullptr;
  if (!b || !si) return 0;
  // Range comes first, because the page limit and the final clamp use the new bounds. A maximum
  // below the minimum collapses to the minimum.
  if (si->fMask & SIF_RANGE) b->min = si->nMin, b->max = std::max(si->nMin, si->nMax);
  if (si->fMask & SIF_PAGE)
    b->page = static_cast<int>(std::min<long long>(si->nPage, static_cast<long long>(b->max) - b->min + 1));
  if (si->fMask & SIF_POS) b->pos = si->nPos;
  wscroll::clamp(*b);
  if (redraw) invalidate_nc(h);
  return b->pos;
}

extern "C" BOOL GetScrollInfo(HWND h, int which, SCROLLINFO* si) {
  if (which == SB_CTL) return static_cast<BOOL>(SendMessageW(h, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si)));
  Window* w = find(h);
  Window::ScrollBar* b = w ? wscroll::bar_of(w, which) : nullptr;
  if (!b || !si) return FALSE;
  if (si->fMask & SIF_RANGE) si->nMin = b->min, si->nMax = b->max;
  if (si->fMask & SIF_PAGE) si->nPage = static_cast<UINT>(b->page);
  if (si->fMask & SIF_POS) si->nPos = b->pos;
  // Outside a drag the track position is simply the current one.
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = b->tracking ? b->trackPos : b->pos;
  return TRUE;
}

extern "C" int SetScrollPos(HWND h, int which, int pos, BOOL redraw) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  SCROLLINFO old{sizeof old, SIF_POS, 0, 0, 0, 0, 0};
  // Read before the set, to return the previous position; it stays 0 if the bar cannot be found.
  GetScrollInfo(h, which, &old);
  SetScrollInfo(h, which, &si, redraw);
  return old.nPos;
}

extern "C" int GetScrollPos(HWND h, int which) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(h, which, &si) ? si.nPos : 0;
}

extern "C" BOOL ShowScrollBar(HWND h, int which, BOOL show) {
  Window* w = find(h);
  // With SB_CTL the handle is the scroll bar control itself, so the whole window is shown or
  // hidden.
  if (!w || which == SB_CTL) return w ? ShowWindow(h, show ? SW_SHOW : SW_HIDE), TRUE : FALSE;
  const DWORD bits = which == SB_HORZ ? WS_HSCROLL : which == SB_VERT ? WS_VSCROLL : WS_HSCROLL | WS_VSCROLL;
  w->style = show ? (w->style | bits) : (w->style & ~bits);
  update_nc(h);
  return TRUE;
}
