// TrackMouseEvent: WM_MOUSELEAVE when the pointer leaves the tracked window,
// WM_MOUSEHOVER when it rests there, timed on the platform's clock. Input
// tells where the pointer is; the layer's own timer (never the window's
// procedure) counts the hover time.
#include <cstdlib>

#include "platform/winerror.h"
#include "window.h"

namespace pel::user {

namespace {

// The system's defaults: SPI_GETMOUSEHOVERTIME and the hover rectangle's side.
constexpr DWORD kHoverTime = 400;
constexpr int kHoverSide = 4;
// Out of the range programs give their timers.
constexpr UINT_PTR kHoverTimer = static_cast<UINT_PTR>(0xFFFFFFF0u);

struct Tracking {
  HWND hwnd = nullptr;
  DWORD flags = 0;  // TME_HOVER | TME_LEAVE still wanted
  DWORD hoverTime = 0;
  POINT hoverAt{};  // where the rest began
};
Tracking g_track;
HWND g_over = nullptr;  // the window under the pointer
bool g_overNonclient = false;
POINT g_pos{};

void stop(DWORD flags) {
  if (!g_track.hwnd) return;
  if ((flags & TME_HOVER) && (g_track.flags & TME_HOVER) && find(g_track.hwnd)) KillTimer(g_track.hwnd, kHoverTimer);
  g_track.flags &= ~flags;
  if (!(g_track.flags & (TME_HOVER | TME_LEAVE))) g_track = Tracking{};
}

void hover_due(HWND h, UINT, UINT_PTR id, DWORD) {
  KillTimer(h, id);
  if (g_track.hwnd != h || !(g_track.flags & TME_HOVER)) return;
  g_track.flags &= ~TME_HOVER;
  POINT c = g_pos;
  ScreenToClient(h, &c);
  if (!(g_track.flags & TME_LEAVE)) g_track = Tracking{};
  PostMessageW(h, WM_MOUSEHOVER, held_mouse_keys(), MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
}

void start_hover(DWORD time) {
  g_track.hoverTime = time;
  g_track.hoverAt = g_pos;
  SetTimer(g_track.hwnd, kHoverTimer, time, hover_due);
}

}  // namespace

void track_pointer(HWND over, bool nonclient, POINT screen) {
  g_over = over;
  g_overNonclient = nonclient;
  g_pos = screen;
  if (!g_track.hwnd) return;
  if (!find(g_track.hwnd)) {
    g_track = Tracking{};
    return;
  }
  if (over != g_track.hwnd || nonclient) {
    HWND left = g_track.hwnd;
    const bool tell = g_track.flags & TME_LEAVE;
    stop(TME_HOVER | TME_LEAVE);
    if (tell) PostMessageW(left, WM_MOUSELEAVE, 0, 0);
    return;
  }
  // Moving out of the hover rectangle starts the rest again from here.
  if ((g_track.flags & TME_HOVER) && (std::abs(screen.x - g_track.hoverAt.x) > kHoverSide / 2 ||
                                      std::abs(screen.y - g_track.hoverAt.y) > kHoverSide / 2))
    start_hover(g_track.hoverTime);
}

}  // namespace pel::user

using namespace pel::user;

extern "C" BOOL TrackMouseEvent(TRACKMOUSEEVENT* t) {
  if (!t || t->cbSize != sizeof(TRACKMOUSEEVENT) ||
      (t->dwFlags & ~(TME_HOVER | TME_LEAVE | TME_NONCLIENT | TME_QUERY | TME_CANCEL))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (t->dwFlags & TME_QUERY) {
    if (g_track.hwnd && !find(g_track.hwnd)) g_track = Tracking{};
    *t = TRACKMOUSEEVENT{sizeof(TRACKMOUSEEVENT), g_track.flags, g_track.hwnd, g_track.hoverTime};
    return TRUE;
  }
  // Only the client area is tracked: the layer draws no caption to leave for.
  if (!find(t->hwndTrack) || (t->dwFlags & TME_NONCLIENT)) {
    SetLastError(find(t->hwndTrack) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const DWORD want = t->dwFlags & (TME_HOVER | TME_LEAVE);
  if (t->dwFlags & TME_CANCEL) {
    if (g_track.hwnd == t->hwndTrack) stop(want);
    return TRUE;
  }
  if (g_over != t->hwndTrack || g_overNonclient) {
    // Not over it: it has left already.
    if (want & TME_LEAVE) PostMessageW(t->hwndTrack, WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  if (g_track.hwnd != t->hwndTrack) {
    stop(TME_HOVER | TME_LEAVE);
    g_track.hwnd = t->hwndTrack;
  }
  g_track.flags |= want;
  if (want & TME_HOVER) start_hover(t->dwHoverTime == HOVER_DEFAULT ? kHoverTime : t->dwHoverTime);
  return TRUE;
}
