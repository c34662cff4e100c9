// Trackbars: a thumb on a range; the bar moves itself and tells the parent.
#include "trackbar.h"

#include <algorithm>

#include "controls.h"

namespace pel::user::controls {

namespace {

// pos stays between min and max; whatever changes one of the three calls clamp() afterwards.
struct Trackbar {
  int min = 0, max = 100;
  int pos = 0;
  int line = 1, page = 20;
  bool dragging = false;
};

bool vertical(HWND h) { return style_of(h) & TBS_VERT; }

// std::clamp needs its low bound no higher than its high one, so if max is below min the position
// is pinned to min.
void clamp(Trackbar* t) { t->pos = std::clamp(t->pos, t->min, std::max(t->min, t->max)); }

// Sends the parent a scroll message with the code in the low word, the position cut to 16 bits in
// the high word, and the bar's handle in lParam. Without a parent nothing is sent.
void tell(HWND h, WORD code, int pos) {
  Window* w = find(h);
  if (!w || !w->parent) return;
  SendMessageW(w->parent, vertical(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
               reinterpret_cast<LPARAM>(h));
}

int length(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return vertical(h) ? rc.bottom : rc.right;
}

// The centre of the thumb for pos, along the bar. 11 pixels are kept free at each end, so a bar
// 222 long has 200 of room, and 50 in 0 to 100 lies at 11 + 50 * 200 / 100 = 111. The lower limits
// of 1 keep a tiny bar or an empty range from dividing by zero.
int pixel_of(HWND h, const Trackbar* t, int pos) {
  int room = std::max(1, length(h) - 22);
  int span = std::max(1, t->max - t->min);
  return 11 + (pos - t->min) * room / span;
}

// The parent is told even if clamping left the position unchanged, as with a page down at the end.
// Only the two thumb codes carry the position; the others send 0.
void move_to(HWND h, Trackbar* t, int pos, WORD code) {
  int old = t->pos;
  t->pos = pos;
  clamp(t);
  if (t->pos != old) mark_dirty(h);
  tell(h, code, code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? t->pos : 0);
}

void paint(HWND h, HDC dc) {
  Trackbar* t = state<Trackbar>(h);
  RECT rc;
  GetClientRect(h, &rc);
  draw::fill(dc, rc, draw::sys_color(COLOR_BTNFACE));
  bool v = vertical(h);
  int mid = (v ? rc.right : rc.bottom) / 2;
  RECT channel = v ? RECT{mid - 2, 8, mid + 2, rc.bottom - 8} : RECT{8, mid - 2, rc.right - 8, mid + 2};
  bool enabled = IsWindowEnabled(h);
  draw::fill(dc, channel, enabled ? draw::sys_color(COLOR_WINDOW) : draw::sys_color(COLOR_BTNFACE));
  draw::edge(dc, channel, true, false);
  COLORREF ink = enabled ? draw::sys_color(COLOR_BTNTEXT) : draw::sys_color(COLOR_GRAYTEXT);
  if (!(style_of(h) & TBS_NOTICKS)) {
    // Ticks stand at both ends and every page between: 0, 20, 40 and so on to 100 by default. A
    // range wider than 200 fails the loop's condition at once and gets none.
    for (int p = t->min; p <= t->max && t->max - t->min <= 200; ++p) {
      if (p != t->min && p != t->max && (p - t->min) % std::max(1, t->page) != 0) continue;
      int x = pixel_of(h, t, p);
      RECT tick = v ? RECT{mid + 10, x, mid + 13, x + 1} : RECT{x, mid + 10, x + 1, mid + 13};
      draw::fill(dc, tick, ink);
    }
  }
  int x = pixel_of(h, t, t->pos);
  RECT thumb = v ? RECT{mid - 8, x - 5, mid + 9, x + 6} : RECT{x - 5, mid - 8, x + 6, mid + 9};
  draw::fill(dc, thumb, draw::sys_color(COLOR_BTNFACE));
  if (enabled) {
    draw::edge(dc, thumb, false, true);
  } else {
    // A disabled thumb is flat and dotted, and cannot be taken.
    draw::frame(dc, thumb, draw::sys_color(COLOR_BTNSHADOW));
    for (int y = thumb.top + 1; y < thumb.bottom - 1; ++y)
      for (int x = thumb.left + 1 + (y & 1); x < thumb.right - 1; x += 2)
        draw::fill(dc, {x, y, x + 1, y + 1}, draw::sys_color(COLOR_BTNHIGHLIGHT));
  }
  if (enabled && GetFocus() == h) draw::focus_rect(dc, rc);
}

LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Trackbar* t = state<Trackbar>(h);
  if (!t) return 0;
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TBM_GETPOS: return t->pos;
    case TBM_GETRANGEMIN: return t->min;
    case TBM_GETRANGEMAX: return t->max;
    case TBM_SETPOS:
      t->pos = static_cast<int>(lParam);
      clamp(t);
      mark_dirty(h);
      return 0;
    case TBM_SETRANGE:
      // Both ends are signed 16-bit halves of lParam, so a range may start below zero.
      t->min = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
      t->max = static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lParam)));
      clamp(t);
      mark_dirty(h);
      return 0;
    case TBM_SETRANGEMIN: t->min = static_cast<int>(lParam); clamp(t); mark_dirty(h); return 0;
    case TBM_SETRANGEMAX: t->max = static_cast<int>(lParam); clamp(t); mark_dirty(h); return 0;
    // The setters for page and line answer the value they replace.
    case TBM_SETPAGESIZE: { int old = t->page; t->page = static_cast<int>(lParam); return old; }
    case TBM_GETPAGESIZE: return t->page;
    case TBM_SETLINESIZE: { int old = t->line; t->line = static_cast<int>(lParam); return old; }
    case TBM_GETLINESIZE: return t->line;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT:
        case VK_UP: move_to(h, t, t->pos - t->line, TB_LINEUP); break;
        case VK_RIGHT:
        case VK_DOWN: move_to(h, t, t->pos + t->line, TB_LINEDOWN); break;
        case VK_PRIOR: move_to(h, t, t->pos - t->page, TB_PAGEUP); break;
        case VK_NEXT: move_to(h, t, t->pos + t->page, TB_PAGEDOWN); break;
        case VK_HOME: move_to(h, t, t->min, TB_TOP); break;
        case VK_END: move_to(h, t, t->max, TB_BOTTOM); break;
        default: return 0;
      }
      return 0;
    case WM_KEYUP:
      // These codes run without a gap from Page Up to the down arrow, with End, Home and the other
      // arrows between, so one comparison covers the keys that move the thumb.
      if (wParam >= VK_PRIOR && wParam <= VK_DOWN) tell(h, TB_ENDTRACK, 0);
      return 0;
    case WM_LBUTTONDOWN: {
      if (HWND d = dialog_of(h)) dialog_focus(d, h, false);
      else SetFocus(h);
      int at = vertical(h) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
      int x = pixel_of(h, t, t->pos);
      // Captured for page clicks too, so the release comes here even if the pointer has left the
      // bar.
      SetCapture(h);
      // The thumb is painted from x - 5 to x + 5, so a press there takes hold of it and one on
      // either side moves a page.
      if (at < x - 5) move_to(h, t, t->pos - t->page, TB_PAGEUP);
      else if (at > x + 5) move_to(h, t, t->pos + t->page, TB_PAGEDOWN);
      else t->dragging = true;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (t->dragging) {
        int at = vertical(h) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
        int room = std::max(1, length(h) - 22);
        // The inverse of pixel_of(); adding half of room rounds to the nearest position for points
        // inside the range. With room 200 and range 0 to 100, pixel 112 gives (101 * 100 + 100) /
        // 200 = 51.
        int p = t->min + ((at - 11) * (t->max - t->min) + room / 2) / room;
        p = std::clamp(p, t->min, std::max(t->min, t->max));
        // The parent hears of a drag only when the position changes, not for each pixel.
        if (p != t->pos) move_to(h, t, p, TB_THUMBTRACK);
      }
      return 0;
    case WM_LBUTTONUP:
      // Without the capture the press did not begin on this bar, so the release is ignored.
      if (GetCapture() != h) return 0;
      ReleaseCapture();
      // A drag ends with its final position and then TB_ENDTRACK; a page click sends only the
      // latter.
      if (t->dragging) tell(h, TB_THUMBPOSITION, t->pos);
      t->dragging = false;
      tell(h, TB_ENDTRACK, 0);
      return 0;
    case WM_SETFOCUS:
    // The focus rectangle is part of the painting, so it must be redrawn either way.
    case WM_KILLFOCUS: mark_dirty(h); return 0;
    case WM_PAINT:
      return paint_message(h, paint);
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

void register_trackbar() { register_class(TRACKBAR_CLASSW, proc); }

}  // namespace pel::user::controls
