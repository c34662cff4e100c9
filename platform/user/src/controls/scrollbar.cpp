// Scroll bar controls. The bar tells its parent what the user asked for
// (WM_HSCROLL / WM_VSCROLL with an SB_ code); the parent sets the position.
#include "scrollbar.h"

#include <algorithm>

#include "controls.h"

namespace pel::user::controls {

namespace {

// Draws a scroll bar and turns mouse and key input into SB_ codes for the parent, without moving
// the position itself. The position changes through SBM_SETPOS, SBM_SETRANGE and
// SBM_SETSCROLLINFO, which call clamp() to keep it between min and max_pos(). Painting and hit
// testing share geometry(), so they agree on where the arrows and the thumb lie. During a drag the
// thumb is drawn at trackPos while pos waits for the parent's answer.
struct ScrollBar {
  int min = 0, max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool tracking = false;
  int grab = 0;  // pixels from the thumb's start to the mouse
};

bool vertical(HWND h) { return style_of(h) & SBS_VERT; }

// The last position still shows a full page: with max 100 and page 10 it is 100 - 9 = 91. A page
// larger than the range gives min, which keeps the bounds in clamp() in order, as std::clamp
// requires.
int max_pos(const ScrollBar* s) {
  int top = s->max - (s->page ? static_cast<int>(s->page) - 1 : 0);
  return std::max(s->min, top);
}

void clamp(ScrollBar* s) { s->pos = std::clamp(s->pos, s->min, max_pos(s)); }

struct Geometry {
  int length, arrow, trackStart, trackLength, thumbStart, thumbLength;
};

Geometry geometry(HWND h, const ScrollBar* s, int pos) {
  RECT rc;
  GetClientRect(h, &rc);
  Geometry g{};
  g.length = vertical(h) ? rc.bottom : rc.right;
  int across = vertical(h) ? rc.right : rc.bottom;
  g.arrow = std::min(across, g.length / 2);
  g.trackStart = g.arrow;
  g.trackLength = std::max(0, g.length - 2 * g.arrow);
  int range = s->max - s->min + 1;
  // The thumb takes the page's share of the track: a bar 200 long and 16 across has a track of
  // 168, and page 25 of range 0 to 99 gives 168 * 25 / 100 = 42. The 64-bit product keeps large
  // pages from overflowing an int.
  g.thumbLength = s->page ? std::max(8, static_cast<int>(g.trackLength * static_cast<long long>(s->page) / std::max(range, 1)))
                          : std::min(across, g.trackLength);
  g.thumbLength = std::min(g.thumbLength, g.trackLength);
  int span = max_pos(s) - s->min;
  // At the last position, 75 in that example, the thumb starts at 16 + 126 = 142 and ends at 184,
  // where the far arrow begins. A span of 0 must not be divided by, so the thumb then rests at the
  // start.
  g.thumbStart = g.trackStart + (span > 0 ? (g.trackLength - g.thumbLength) * (pos - s->min) / span : 0);
  return g;
}

void tell(HWND h, WORD code, int pos = 0) {
  Window* w = find(h);
  if (!w || !w->parent) return;
  // The message has room for the low 16 bits of the position, so 70000 arrives as 4464; during a
  // drag SBM_GETSCROLLINFO gives the full value in nTrackPos.
  SendMessageW(w->parent, vertical(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
               reinterpret_cast<LPARAM>(h));
}

void paint(HWND h, HDC dc) {
  ScrollBar* s = state<ScrollBar>(h);
  RECT rc;
  GetClientRect(h, &rc);
  draw::fill(dc, rc, RGB(230, 230, 230));
  Geometry g = geometry(h, s, s->tracking ? s->trackPos : s->pos);
  auto span = [&](int a, int b) {
    return vertical(h) ? RECT{0, a, rc.right, b} : RECT{a, 0, b, rc.bottom};
  };
  RECT first = span(0, g.arrow), last = span(g.length - g.arrow, g.length), thumb = span(g.thumbStart, g.thumbStart + g.thumbLength);
  for (RECT r : {first, last, thumb}) {
    draw::fill(dc, r, draw::sys_color(COLOR_BTNFACE));
    draw::edge(dc, r, false, true);
  }
  // Arrow heads.
  auto head = [&](RECT r, bool back) {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
      int k = back ? 3 - i : i;
      if (vertical(h)) draw::fill(dc, {cx - 3 + k, cy - 2 + i, cx + 4 - k, cy - 1 + i}, RGB(0, 0, 0));
      else draw::fill(dc, {cx - 2 + i, cy - 3 + k, cx - 1 + i, cy + 4 - k}, RGB(0, 0, 0));
    }
  };
  head(first, true);
  head(last, false);
}

LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  ScrollBar* s = state<ScrollBar>(h);
  if (!s) return 0;
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case SBM_SETPOS: {
      int old = s->pos;
      s->pos = static_cast<int>(wParam);
      clamp(s);
      if (lParam) mark_dirty(h);
      return old;
    }
    case SBM_GETPOS: return s->pos;
    case SBM_SETRANGE: {
      int old = s->pos;
      s->min = static_cast<int>(wParam), s->max = static_cast<int>(lParam);
      clamp(s);
      mark_dirty(h);
      return old;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<INT*>(wParam) = s->min;
      if (lParam) *reinterpret_cast<INT*>(lParam) = s->max;
      return 0;
    case SBM_SETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!si) return s->pos;
      if (si->fMask & SIF_RANGE) s->min = si->nMin, s->max = si->nMax;
      // The range is stored first because it caps the page, and clamp() comes last because it
      // needs both: range 0 to 9 with page 50 stores page 10, which leaves 0 as the only position.
      if (si->fMask & SIF_PAGE) s->page = std::min<UINT>(si->nPage, static_cast<UINT>(s->max - s->min + 1));
      if (si->fMask & SIF_POS) s->pos = si->nPos;
      clamp(s);
      if (wParam) mark_dirty(h);
      return s->pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!si) return FALSE;
      if (si->fMask & SIF_RANGE) si->nMin = s->min, si->nMax = s->max;
      if (si->fMask & SIF_PAGE) si->nPage = s->page;
      if (si->fMask & SIF_POS) si->nPos = s->pos;
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->tracking ? s->trackPos : s->pos;
      return TRUE;
    }
    case WM_KEYDOWN: {
      WORD code;
      switch (wParam) {
        case VK_UP:
        case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
      }
      tell(h, code);
      return 0;
    }
    case WM_KEYUP:
      if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_PRIOR ||
          wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
        tell(h, SB_ENDSCROLL);
      return 0;
    case WM_LBUTTONDOWN: {
      int at = vertical(h) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
      Geometry g = geometry(h, s, s->pos);
      // Capture brings the moves and the release here even when the mouse leaves the bar;
      // WM_LBUTTONUP relies on it.
      SetCapture(h);
      if (at < g.arrow) tell(h, SB_LINEUP);
      else if (at >= g.length - g.arrow) tell(h, SB_LINEDOWN);
      else if (at < g.thumbStart) tell(h, SB_PAGEUP);
      else if (at >= g.thumbStart + g.thumbLength) tell(h, SB_PAGEDOWN);
      else {
        s->tracking = true;
        s->trackPos = s->pos;
        s->grab = at - g.thumbStart;
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking) {
        int at = vertical(h) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
        Geometry g = geometry(h, s, s->pos);
        int room = g.trackLength - g.thumbLength;
        int span = max_pos(s) - s->min;
        // Reverses geometry(): pixels along the free track become a position, and room / 2 rounds
        // to the nearest. With room 126, span 75 and min 0, 63 pixels give (4725 + 63) / 126 = 38.
        // A thumb that fills the track stays at min.
        int p = room > 0 ? s->min + ((at - s->grab - g.trackStart) * span + room / 2) / room : s->min;
        p = std::clamp(p, s->min, max_pos(s));
        if (p != s->trackPos) {
          s->trackPos = p;
          mark_dirty(h);
          tell(h, SB_THUMBTRACK, p);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() != h) return 0;
      ReleaseCapture();
      if (s->tracking) {
        s->tracking = false;
        tell(h, SB_THUMBPOSITION, s->trackPos);
      }
      tell(h, SB_ENDSCROLL);
      // The thumb is drawn from pos again, so it jumps back if the parent did not take the new
      // position.
      mark_dirty(h);
      return 0;
    case WM_PAINT:
      return paint_message(h, paint);
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

void register_scrollbar() { register_class(WC_SCROLLBAR, proc); }

}  // namespace pel::user::controls
