// Moving a top-level window by its caption: WM_NCLBUTTONDOWN with HTCAPTION
// (asked for by WM_NCHITTEST or posted by the program) starts SC_MOVE, and
// the pointer carries the window until the button comes up. Windows runs a
// modal loop there; the layer follows the input instead, so nothing waits.
#include "window.h"

namespace pel::user {

namespace {

struct Drag {
  HWND top = nullptr;
  POINT start{};
  RECT from{};
};
Drag g_drag;

}  // namespace

void begin_move_drag(HWND h) {
  HWND top = top_of(h);
  Window* w = find(top);
  // A press already let go (a posted WM_NCLBUTTONDOWN handled late) moves nothing.
  if (!w || w->maximized || w->minimized || !(GetAsyncKeyState(VK_LBUTTON) & 0x8000) || g_drag.top) return;
  POINT at{};
  GetCursorPos(&at);
  g_drag = Drag{top, at, w->rect};
  SendMessageW(top, WM_ENTERSIZEMOVE, 0, 0);
}

bool move_drag_input(UINT message, POINT screen) {
  if (!g_drag.top) return false;
  const Drag d = g_drag;
  if (!find(d.top)) {
    g_drag = Drag{};
    return false;
  }
  if (message == WM_MOUSEMOVE || message == WM_LBUTTONUP)
    SetWindowPos(d.top, nullptr, d.from.left + screen.x - d.start.x, d.from.top + screen.y - d.start.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (message == WM_LBUTTONUP) {
    g_drag = Drag{};
    SendMessageW(d.top, WM_EXITSIZEMOVE, 0, 0);
  }
  return true;
}

}  // namespace pel::user
