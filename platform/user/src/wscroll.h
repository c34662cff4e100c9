// A window's own scroll bars, drawn in its non-client area: the program
// sets them with SetScrollInfo and hears WM_HSCROLL / WM_VSCROLL (lParam 0).
#pragma once
#include "platform/winuser.h"

namespace pel::user::wscroll {

// Whether the window's class draws scroll bars of its own (list and combo
// boxes, edits): those keep the style bits without the layer's bars.
bool own_bars(HWND h);
// Draws both bars (and the corner box) into the window's non-client copy.
void paint(HWND h, HDC dc);
// A press, move or release on a bar; x, y in the window's client pixels
// (outside the client area). False when the point is on no bar.
bool mouse(HWND h, UINT message, int x, int y);
// While the thumb is dragged every mouse message goes to it (screen pixels).
bool dragging();
void drag(UINT message, POINT screen);

}  // namespace pel::user::wscroll
