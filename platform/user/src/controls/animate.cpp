// Animation controls: the square frames of a bitmap strip, shown one after
// the other on a timer of the window's own.
#include "animate.h"

#include <algorithm>

#include "controls.h"
#include "platform/commctrl.h"

namespace pel::user::controls {

namespace {

constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT kFrameMs = 100;

// The strip holds `frames` squares of `side` pixels in a row. from and to are both included in the
// range played, and frame stays between them. The default values mean no clip is open.
struct Animate {
  HBITMAP strip = nullptr;
  int side = 0, frames = 0, frame = 0, from = 0, to = 0;
  int repeats = 0;  // left to play; -1 without end
  bool playing = false;
};

// Stops the timer, deletes the strip and resets the state, which stays usable for the next open.
// Without a clip it does nothing harmful, so it can run before each open and on destroy.
void close_clip(HWND h, Animate* a) {
  if (a->playing) KillTimer(h, kFrameTimer);
  if (a->strip) DeleteObject(a->strip);
  *a = Animate{};
}

void paint(HWND h, HDC dc) {
  Animate* a = state<Animate>(h);
  RECT rc;
  GetClientRect(h, &rc);
  if (!(style_of(h) & ACS_TRANSPARENT)) draw::fill(dc, rc, draw::sys_color(COLOR_BTNFACE));
  if (!a->strip) return;
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, a->strip);
  // A frame of 32 in a window 100 wide starts at 34. One larger than the window gets a negative
  // offset and is cropped on both sides.
  const int x = (style_of(h) & ACS_CENTER) ? (rc.right - a->side) / 2 : 0;
  const int y = (style_of(h) & ACS_CENTER) ? (rc.bottom - a->side) / 2 : 0;
  // Frame 3 of a strip with side 32 starts at x = 96.
  BitBlt(dc, x, y, a->side, a->side, src, a->frame * a->side, 0, SRCCOPY);
  // A bitmap cannot be deleted while selected into a DC, so the strip is taken out again for
  // close_clip.
  SelectObject(src, old);
  DeleteDC(src);
}

BOOL play(HWND h, Animate* a, int repeats, int from, int to) {
  if (!a->strip) return FALSE;
  // Out of range, including -1, means the last frame. With 8 frames, 5 to -1 plays 5 to 7, and 9
  // to 3 shows only frame 3.
  if (to < 0 || to >= a->frames) to = a->frames - 1;
  from = std::clamp(from, 0, to);
  a->from = from;
  a->to = to;
  a->frame = from;
  a->repeats = repeats;
  a->playing = true;
  // The timer id is fixed, so playing again restarts the running timer and adds no second one.
  SetTimer(h, kFrameTimer, kFrameMs, nullptr);
  mark_dirty(h);
  return TRUE;
}

LRESULT proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Animate* a = state<Animate>(h);
  if (!a) return 0;
  switch (msg) {
    case ACM_OPENW: {
      // The old clip goes first, so a failed open leaves the control empty; a null name just
      // closes it.
      close_clip(h, a);
      if (!lParam) {
        mark_dirty(h);
        return TRUE;
      }
      HBITMAP strip = LoadBitmapW(reinterpret_cast<HINSTANCE>(wParam), reinterpret_cast<LPCWSTR>(lParam));
      if (!strip) return FALSE;
      HDC probe = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(probe, strip);
      const int width = GetDeviceCaps(probe, HORZRES), height = GetDeviceCaps(probe, VERTRES);
      SelectObject(probe, old);
      DeleteDC(probe);
      // A strip narrower than it is high has no complete frame. One of 200 by 48 gives 4 frames
      // and the last 8 columns go unused.
      if (height <= 0 || width < height) {
        DeleteObject(strip);
        return FALSE;
      }
      a->strip = strip;
      a->side = height;
      a->frames = width / height;
      mark_dirty(h);
      if (style_of(h) & ACS_AUTOPLAY) play(h, a, -1, 0, -1);
      return TRUE;
    }
    case ACM_PLAY:
      // The casts restore the signs: a repeat count of -1 plays without end, and 0xFFFF in the
      // high word becomes -1, the last frame.
      return play(h, a, static_cast<int>(static_cast<UINT>(wParam)), static_cast<short>(LOWORD(lParam)),
                  static_cast<short>(HIWORD(lParam)));
    case ACM_STOP:
      if (a->playing) KillTimer(h, kFrameTimer);
      a->playing = false;
      return TRUE;
    case ACM_ISPLAYING: return a->playing ? TRUE : FALSE;
    case WM_TIMER:
      // A tick may still be queued after the timer is stopped, hence the check of playing.
      if (wParam != kFrameTimer || !a->playing) return 0;
      // At the last frame one repeat is used up: with 2, the first pass leaves 1 and rewinds, and
      // the second leaves 0 and stops on the last frame.
      if (a->frame < a->to) {
        ++a->frame;
      } else if (a->repeats < 0 || --a->repeats > 0) {
        a->frame = a->from;
      } else {
        KillTimer(h, kFrameTimer);
        a->playing = false;
      }
      mark_dirty(h);
      return 0;
    case WM_DESTROY: close_clip(h, a); return 0;
    case WM_PAINT: return paint_message(h, paint);
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

}  // namespace

void register_animate() { register_class(ANIMATE_CLASSW, proc); }

}  // namespace pel::user::controls
