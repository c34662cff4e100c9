// Progress bars: a position inside a range, drawn as blocks (or one smooth
// fill) from the left, or from the bottom when vertical.
#include "progress.h"

#include <algorithm>

#include "controls.h"
#include "platform/commctrl.h"

namespace pel::user::controls {

namespace {

struct Progress {
  int low = 0, high = 100, pos = 0, step = 10;
  COLORREF bar = CLR_DEFAULT, bk = CLR_DEFAULT;
  int barState = PBST_NORMAL;
};

// The filled length of `length` pixels.
int filled(const Progress* p, int length) {
  if (p->high <= p->low) return 0;
  const long long span = static_cast<long long>(p->high) - p->low;
  return static_cast<int>((static_cast<long long>(p->pos) - p->low) * length / span);
}

void paint(HWND h, HDC dc) {
  Progress* p = state<Progress>(h);
  RECT rc;
  GetClientRect(h, &rc);
  draw::fill(dc, rc, p->bk == CLR_DEFAULT ? draw::sys_color(COLOR_BTNFACE) : p->bk);
  draw::frame(dc, rc, draw::sys_color(COLOR_BTNSHADOW));
  const RECT in{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
  if (in.right <= in.left || in.bottom <= in.top) return;
  COLORREF color = p->bar == CLR_DEFAULT ? draw::sys_color(COLOR_HIGHLIGHT) : p->bar;
  if (p->barState == PBST_ERROR) color = 0x0000C0;
  else if (p->barState == PBST_PAUSED) color = 0x00C0C0;
  const bool vertical = (style_of(h) & PBS_VERTICAL) != 0;
  const int length = vertical ? in.bottom - in.top : in.right - in.left;
  const int across = vertical ? in.right - in.left : in.bottom - in.top;
  const int fill = std::clamp(filled(p, length), 0, length);
  auto span = [&](int from, int to) {
    if (to <= from) return;
    draw::fill(dc, vertical ? RECT{in.left, in.bottom - to, in.right, in.bottom - from}
                            : RECT{in.left + from, in.top, in.left + to, in.bottom},
               color);
  };
  if (style_of(h) & PBS_SMOOTH) {
    span(0, fill);
    return;
  }
  // Blocks two thirds as long as the bar is thick, two pixels apart; the
  // last one shows whole once it is begun.
  const int block = std::max(2, across * 2 / 3), gap = 2;
  for (int at = 0; at < fill; at += block + gap) span(at, std::min(length, at + block));
}

LRESULT set_pos(HWND h, Progress* p, long long pos) {
  const int old = p->pos;
  p->pos = static_cast<int>(std::clamp<long long>(pos, p->low, std::max(p->low, p->high)));
  if (p->pos != old) mark_dirty(h);
  return old;
}

LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Progress* p = state<Progress>(h);
  if (!p) return 0;
  switch (msg) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      const LRESULT old = MAKELONG(static_cast<WORD>(p->low), static_cast<WORD>(p->high));
      if (msg == PBM_SETRANGE) {
        p->low = LOWORD(lParam);
        p->high = HIWORD(lParam);
      } else {
        p->low = static_cast<int>(wParam);
        p->high = static_cast<int>(lParam);
      }
      set_pos(h, p, p->pos);
      mark_dirty(h);
      return old;
    }
    case PBM_GETRANGE: {
      if (auto* r = reinterpret_cast<PBRANGE*>(lParam)) *r = PBRANGE{p->low, p->high};
      return wParam ? p->low : p->high;
    }
    case PBM_SETPOS: return set_pos(h, p, static_cast<int>(wParam));
    case PBM_DELTAPOS: return set_pos(h, p, static_cast<long long>(p->pos) + static_cast<int>(wParam));
    case PBM_GETPOS: return p->pos;
    case PBM_SETSTEP: {
      const int old = p->step;
      p->step = static_cast<int>(wParam);
      return old;
    }
    case PBM_GETSTEP: return p->step;
    case PBM_STEPIT: {
      // Past the end the bar starts over from the beginning.
      long long next = static_cast<long long>(p->pos) + p->step;
      if (p->high > p->low && next > p->high) next = p->low + (next - p->high) % (static_cast<long long>(p->high) - p->low);
      else if (p->high > p->low && next < p->low) next = p->high - (p->low - next) % (static_cast<long long>(p->high) - p->low);
      return set_pos(h, p, next);
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
      COLORREF& slot = msg == PBM_SETBARCOLOR ? p->bar : p->bk;
      const COLORREF old = slot;
      slot = static_cast<COLORREF>(lParam);
      mark_dirty(h);
      return old;
    }
    case PBM_GETBARCOLOR: return p->bar;
    case PBM_GETBKCOLOR: return p->bk;
    case PBM_SETSTATE: {
      const int old = p->barState;
      if (wParam >= PBST_NORMAL && wParam <= PBST_PAUSED) p->barState = static_cast<int>(wParam);
      mark_dirty(h);
      return old;
    }
    case PBM_GETSTATE: return p->barState;
    case PBM_SETMARQUEE: return TRUE;  // the marquee is not animated
    case WM_PAINT: return paint_message(h, paint);
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

void register_progress() { register_class(PROGRESS_CLASSW, proc); }

}  // namespace pel::user::controls
