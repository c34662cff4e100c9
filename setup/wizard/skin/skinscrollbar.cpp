/*
 * Replaces the painting and mouse handling of a scroll bar with a version drawn from a skin
 * bitmap. GetLayout turns range, page and position into pixels, and both painting and hit testing
 * go through it by way of GetPartRect, so what is drawn and what can be clicked agree. WindowProc
 * turns presses, timer ticks and drags into scroll messages to the parent. The bar doesn't move
 * its own position: the parent must answer with SBM_SETSCROLLINFO, or the thumb returns to its old
 * place.
 */
#include "skinscrollbar.h"

#include <algorithm>

#include "classlib/dc.h"
#include "uxdrawmanager.h"

namespace {

constexpr UINT_PTR kRepeatTimer = 100;
// Also the wait before the first repeat, since one timer covers both.
constexpr UINT kRepeatMs = 100;
constexpr int kThumbEnd = 3;  // pixels of the thumb cell kept at each end

}  // namespace

// A bar made before it was subclassed missed its first WM_SIZE.
void CSkinScrollBar::PreSubclassWindow() {
  RECT r;
  GetClientRect(&r);
  m_nLength = IsVertical() ? r.bottom : r.right;
}

// Keeps the handle without copying the bitmap, so it must stay valid while the bar paints. The
// sheet has 9 columns and 3 rows: 144 x 48 gives cells 16 wide and rows 16 high. Columns 0 to 3
// hold the vertical bar's two arrows, thumb and track, columns 4 to 7 the horizontal ones; rows
// are normal, hot and pressed.
void CSkinScrollBar::SetBitmap(HBITMAP bitmap) {
  m_hBmp = bitmap;
  BITMAP bm{};
  if (bitmap && GetObjectW(bitmap, sizeof bm, &bm)) {
    m_nWidth = bm.bmWidth / 9;
    m_nRowHeight = bm.bmHeight / 3;
  }
  if (!m_hWnd || m_nWidth <= 0) return;
  RECT r;
  GetWindowRect(&r);
  const int w = IsVertical() ? m_nWidth : r.right - r.left, h = IsVertical() ? r.bottom - r.top : m_nWidth;
  // Changes the thickness alone and keeps the length. The zeros are ignored because of SWP_NOMOVE.
  SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Example: length 200, cell 16, range 0 to 99, page 20, position 40. The track is 168, the thumb
// 168 * 20 / 100 = 33, and the offset 135 * 40 / 80 = 67, so the thumb covers 83 to 116. At
// position 80 it ends at 184, right against the arrow.
CSkinScrollBar::Layout CSkinScrollBar::GetLayout() const {
  const int s = m_nWidth, L = m_nLength;
  Layout g{L, s, std::max(L - 2 * s, 0), 0, 0};
  const int m = g.track;
  const int range = m_nMax - m_nMin + 1;
  // The thumb is at least 6 pixels long, and a track of 5 pixels or less gets none.
  if (m > 5 && range > 0) g.thumb = std::min(m, std::max(m_nPage * m / range, 6));
  // With no room for a track the arrows share the length: 20 pixels give two arrows of 10, which
  // DrawCell shrinks to fit.
  if (m == 0) g.arrow = L / 2;
  const int n = m_nMax - m_nMin - m_nPage + 1;
  // During a drag the tracked position wins, so the thumb follows the pointer even if the parent
  // hasn't set a new position yet.
  const int at = m_nTrackPos >= 0 ? m_nTrackPos : m_nPos;
  // A page as large as the range (or larger) leaves nothing to scroll.
  if (n <= 0) {
    // The two track parts now meet in the middle and still cover the whole track.
    g.thumb = 0;
    g.offset = m / 2;
  } else {
    g.offset = std::clamp((m - g.thumb) * at / n, 0, m - g.thumb);
  }
  return g;
}

RECT CSkinScrollBar::GetPartRect(int part) const {
  const Layout g = GetLayout();
  const int s = m_nWidth;
  int from = 0, to = 0;
  switch (part) {
    case kUpArrow: from = 0, to = g.arrow; break;
    case kTrackBefore: from = s, to = s + g.offset; break;
    case kThumb: from = s + g.offset, to = s + g.offset + g.thumb; break;
    case kTrackAfter: from = s + g.offset + g.thumb, to = g.length - s; break;
    case kDownArrow: from = g.length - g.arrow, to = g.length; break;
    default: break;
  }
  // Without a track the arrows may be shorter than s, so the offsets worked out from s don't apply
  // to the middle parts.
  if (g.track == 0 && part != kUpArrow && part != kDownArrow) from = to = 0;
  to = std::max(from, to);
  return IsVertical() ? RECT{0, from, s, to} : RECT{from, 0, to, s};
}

// The right and bottom edges are exclusive, so neighbouring parts share no pixel and an empty part
// is never hit.
int CSkinScrollBar::HitTest(POINT p) const {
  if (p.x < 0 || p.y < 0) return -1;
  for (int part : {kUpArrow, kTrackBefore, kThumb, kTrackAfter, kDownArrow}) {
    const RECT r = GetPartRect(part);
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return part;
  }
  return -1;
}

// The last position that still shows a full page: range 0 to 99 with page 20 gives 80.
int CSkinScrollBar::LastPos() const { return std::max(m_nMin, m_nMax - (m_nPage > 0 ? m_nPage - 1 : 0)); }

// The message has just 16 bits for pos. A parent with larger positions can ask for SIF_TRACKPOS,
// which returns the full value.
void CSkinScrollBar::SendScroll(int code, int pos) {
  HWND parent = ::GetParent(m_hWnd);
  if (parent)
    SendMessageW(parent, IsVertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(m_hWnd));
}

void CSkinScrollBar::DrawCell(HDC dc, HDC src, const RECT& r, int column, int row) const {
  const int s = m_nWidth, w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  if (w == s && h == s)
    BitBlt(dc, r.left, r.top, s, s, src, column * s, row * m_nRowHeight, SRCCOPY);
  else
    StretchBlt(dc, r.left, r.top, w, h, src, column * s, row * m_nRowHeight, s, s, SRCCOPY);
}

void CSkinScrollBar::DrawThumb(HDC dc, HDC src, const RECT& r, int row) const {
  const int s = m_nWidth, sx = (IsVertical() ? 2 : 6) * s, sy = row * m_nRowHeight;
  const int len = IsVertical() ? r.bottom - r.top : r.right - r.left;
  if (len <= 0) return;
  // A thumb of 33 keeps 3 pixels at each end and tiles the 27 between. At the minimum length of 6
  // the ends meet and nothing is left to tile.
  const int end = std::min(kThumbEnd, len / 2), middle = s - 2 * kThumbEnd;
  UXStyle::CUXDrawManager dm;
  if (IsVertical()) {
    BitBlt(dc, r.left, r.top, s, end, src, sx, sy, SRCCOPY);
    dm.TileBitmap(dc, r.left, r.top + end, s, len - 2 * end, src, sx, sy + kThumbEnd, s, middle);
    BitBlt(dc, r.left, r.bottom - end, s, end, src, sx, sy + s - end, SRCCOPY);
  } else {
    BitBlt(dc, r.left, r.top, end, s, src, sx, sy, SRCCOPY);
    dm.TileBitmap(dc, r.left + end, r.top, len - 2 * end, s, src, sx + kThumbEnd, sy, middle, s);
    BitBlt(dc, r.right - end, r.top, end, s, src, sx + s - end, sy, SRCCOPY);
  }
}

void CSkinScrollBar::Paint(HDC dc) {
  if (!m_hBmp || m_nWidth <= 0) return;
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, m_hBmp);
  const int base = IsVertical() ? 0 : 4;
  // A pressed arrow looks normal again while the pointer is off it, and no arrow looks hot during
  // a press or a drag.
  auto arrowRow = [this](int part) {
    if (m_nClicked == part) return m_bOutside ? 0 : 2;
    return m_nHot == part && m_nClicked < 0 && !m_bDrag ? 1 : 0;
  };
  DrawCell(dc, src, GetPartRect(kUpArrow), base + 0, arrowRow(kUpArrow));
  DrawCell(dc, src, GetPartRect(kDownArrow), base + 1, arrowRow(kDownArrow));
  UXStyle::CUXDrawManager dm;
  const int s = m_nWidth;
  for (int part : {kTrackBefore, kTrackAfter}) {
    RECT t = GetPartRect(part);
    dm.TileBitmap(dc, t.left, t.top, t.right - t.left, t.bottom - t.top, src, (base + 3) * s, 0, s, s);
  }
  const int thumbRow = m_bDrag ? 2 : (m_nHot == kThumb && m_nClicked < 0 ? 1 : 0);
  DrawThumb(dc, src, GetPartRect(kThumb), thumbRow);
  // The skin must leave this device context before it is deleted, as a bitmap can be selected into
  // one context at a time.
  SelectObject(src, old);
  DeleteDC(src);
}

LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case SBM_SETSCROLLINFO: {
      auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
      if (!si) return FALSE;
      if (si->fMask & SIF_RANGE) m_nMin = si->nMin, m_nMax = si->nMax;
      if (si->fMask & SIF_PAGE) m_nPage = static_cast<int>(si->nPage);
      if (si->fMask & SIF_POS) m_nPos = si->nPos;
      if (wParam) Invalidate(FALSE);
      return TRUE;
    }
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!si) return FALSE;
      if (si->fMask & SIF_RANGE) si->nMin = m_nMin, si->nMax = m_nMax;
      if (si->fMask & SIF_PAGE) si->nPage = static_cast<UINT>(m_nPage);
      if (si->fMask & SIF_POS) si->nPos = m_nPos;
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = m_nTrackPos >= 0 ? m_nTrackPos : m_nPos;
      return TRUE;
    }
    case WM_LBUTTONDBLCLK: return 0;
    case WM_SIZE: {
      LRESULT r = CScrollBar::WindowProc(message, wParam, lParam);
      m_nLength = IsVertical() ? HIWORD(lParam) : LOWORD(lParam);
      Invalidate(FALSE);
      return r;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint run even when Paint has no skin to draw; without them the window
      // would stay invalid and WM_PAINT would keep coming.
      HDC dc = BeginPaint(m_hWnd, &ps);
      Paint(dc);
      EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      m_ptLast = p;
      // Capture brings in moves and the release from outside the bar too. Their coordinates can be
      // negative, hence the SHORT casts.
      SetCapture(m_hWnd);
      const int part = HitTest(p);
      if (part == kThumb) {
        m_bDrag = 1;
        m_ptDrag = p;
        m_nDragPos = m_nPos;
        m_nTrackPos = m_nPos;
      } else if (part >= 0) {
        m_nClicked = part;
        m_bOutside = 0;
        // The part number doubles as the scroll code. Sending it before the timer starts makes a
        // short click scroll once.
        SendScroll(part);
        SetTimer(kRepeatTimer, kRepeatMs);
      }
      Invalidate(FALSE);
      return 0;
    }
    case WM_TIMER: {
      if (wParam != kRepeatTimer) break;
      m_bAutoRepeat = 1;
      // The timer keeps running while the pointer is off the pressed part, so repeating resumes
      // when it comes back.
      if (m_nClicked < 0 || m_bOutside) return 0;
      if (m_nClicked == kUpArrow && m_nPos <= m_nMin) return 0;
      if (m_nClicked == kDownArrow && m_nPos >= LastPos()) return 0;
      // Paging stops once the thumb has arrived under the pointer.
      if ((m_nClicked == kTrackBefore || m_nClicked == kTrackAfter) && HitTest(m_ptLast) == kThumb) return 0;
      SendScroll(m_nClicked);
      return 0;
    }
    case WM_MOUSEMOVE: {
      const POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      m_ptLast = p;
      if (m_bDrag) {
        const Layout g = GetLayout();
        const int n = m_nMax - m_nMin - m_nPage + 1;
        const int delta = IsVertical() ? p.y - m_ptDrag.y : p.x - m_ptDrag.x;
        // Measured from where the drag began, so rounding doesn't build up. With 135 pixels of
        // free track and 80 steps, 27 pixels move the position by 16.
        int track = m_nDragPos + (g.track > g.thumb ? delta * n / (g.track - g.thumb) : 0);
        track = std::clamp(track, m_nMin, std::max(m_nMin, n));
        if (track != m_nTrackPos) {
          m_nTrackPos = track;
          Invalidate(FALSE);
          SendScroll(SB_THUMBTRACK, track);
        }
        return 0;
      }
      if (m_nClicked >= 0) {
        const int outside = HitTest(p) != m_nClicked;
        if (outside != m_bOutside) {
          m_bOutside = outside;
          Invalidate(FALSE);
        }
        return 0;
      }
      if (!m_bTrackLeave) {
        // Windows reports one leave for each request, so WM_MOUSELEAVE clears the flag and the
        // next move asks again.
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, m_hWnd, 0};
        TrackMouseEvent(&t);
        m_bTrackLeave = 1;
      }
      const int hot = HitTest(p);
      if (hot != m_nHot) {
        m_nHot = hot;
        Invalidate(FALSE);
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      m_bTrackLeave = 0;
      if (m_nHot != -1) {
        m_nHot = -1;
        Invalidate(FALSE);
      }
      return 0;
    case WM_LBUTTONUP: {
      const POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      if (GetCapture() == m_hWnd) ReleaseCapture();
      if (m_bDrag) {
        m_bDrag = 0;
        const int track = m_nTrackPos;
        // Sent before m_nTrackPos is reset, so a parent that asks for the track position while
        // handling this still gets the dragged one.
        SendScroll(SB_THUMBPOSITION, track);
        m_nTrackPos = -1;
        m_nHot = HitTest(p) == kThumb ? kThumb : -1;
      } else {
        KillTimer(kRepeatTimer);
        m_nClicked = -1;
        m_bAutoRepeat = 0;
      }
      Invalidate(FALSE);
      return 0;
    }
    default: break;
  }
  return CScrollBar::WindowProc(message, wParam, lParam);
}
