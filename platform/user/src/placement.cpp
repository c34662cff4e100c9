// Maximised and restored top-level windows, and their placement as a
// program saves it at close and gives it back at the next start.
#include "platform/present.h"
#include "window.h"

namespace pel::user {

// Leaving early when the state already matches protects normal: a second maximise would overwrite
// the saved rectangle with the full-screen one. Child windows are ignored.
void set_maximized(HWND h, bool on) {
  Window* w = find(h);
  if (!w || w->parent || w->maximized == on) return;
  if (on) {
    w->normal = w->rect;
    w->maximized = true;
    // The desktop's size until the presenter tells the real one.
    SetWindowPos(h, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    w->maximized = false;
    const RECT r = w->normal;
    SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  pel_presenter()->maximize(h, on);
}

// The window's rectangle and maximised flag are left alone, so restoring can report SIZE_MAXIMIZED
// for a window that was maximised before.
void set_minimized(HWND h, bool on) {
  Window* w = find(h);
  if (!w || w->parent || w->minimized == on) return;
  w->minimized = on;
  pel_presenter()->minimize(h, on);
  if (on)
    SendMessageW(h, WM_SIZE, SIZE_MINIMIZED, 0);
  else
    SendMessageW(h, WM_SIZE, w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(client_width(w)), static_cast<WORD>(client_height(w))));
  mark_dirty(h);
}

}  // namespace pel::user

using namespace pel::user;

extern "C" BOOL IsIconic(HWND h) {
  Window* w = find(h);
  return w && w->minimized ? TRUE : FALSE;
}

extern "C" BOOL IsZoomed(HWND h) {
  Window* w = find(h);
  return w && w->maximized ? TRUE : FALSE;
}

// The caller must fill in length first; any other size is refused.
extern "C" BOOL GetWindowPlacement(HWND h, WINDOWPLACEMENT* p) {
  Window* w = find(h);
  if (!w || !p || p->length != sizeof(WINDOWPLACEMENT)) return FALSE;
  p->flags = 0;
  // Minimised is tested first, so a window that is both reports SW_SHOWMINIMIZED.
  p->showCmd = w->minimized   ? SW_SHOWMINIMIZED
               : w->maximized ? SW_SHOWMAXIMIZED
               : IsWindowVisible(h) ? SW_SHOWNORMAL
                                    : SW_HIDE;
  p->ptMinPosition = {-1, -1};
  p->ptMaxPosition = {-1, -1};
  // For a maximised window this is the rectangle to return to, not the screen-sized one.
  p->rcNormalPosition = w->maximized ? w->normal : w->rect;
  return TRUE;
}

// An inverted rectangle is refused before anything changes; an empty one passes.
extern "C" BOOL SetWindowPlacement(HWND h, const WINDOWPLACEMENT* p) {
  Window* w = find(h);
  if (!w || !p || p->length != sizeof(WINDOWPLACEMENT)) return FALSE;
  const RECT& r = p->rcNormalPosition;
  if (r.right < r.left || r.bottom < r.top) return FALSE;
  // A maximised window keeps its present size; the new rectangle takes effect when set_maximized
  // restores it.
  if (w->maximized) w->normal = r;
  else SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Other commands, SW_SHOWMINIMIZED among them, apply the rectangle only.
  if (p->showCmd == SW_SHOWMAXIMIZED || p->showCmd == SW_RESTORE || p->showCmd == SW_SHOWNORMAL ||
      p->showCmd == SW_HIDE || p->showCmd == SW_SHOW)
    ShowWindow(h, static_cast<int>(p->showCmd));
  return TRUE;
}

// Takes a new size for a top-level window. Sizes that are not positive or exceed
// kPelMaxSurfaceSide are dropped, and normal is not touched here.
void pel_input_size(HWND top, int width, int height) {
  Window* w = find(top);
  if (!w || w->parent || width <= 0 || height <= 0 || width > kPelMaxSurfaceSide || height > kPelMaxSurfaceSide) return;
  SetWindowPos(top, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
