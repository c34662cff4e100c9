// The menu bar a top-level window draws in its non-client area, its pop-ups
// and the keyboard and mouse while a menu is in use.
#pragma once
#include "platform/winuser.h"

namespace pel::user::menubar {

// The bar's height for the window (0 without a menu bar).
int height(HWND frame);
// Draws the bar across the top of the window's non-client copy.
void paint(HWND frame, HDC dc, int width);
// Input before it is routed: true when the menu takes it. Coordinates are
// in the top-level window's pixels.
bool input_mouse(HWND top, UINT message, int x, int y);
bool input_key(UINT vk, bool down);
// Text typed while a menu is in use: the menu takes it all, and a character
// without Alt chooses by mnemonic (an input method hands letters on as text).
bool input_text(char16_t c);
// What DefWindowProcW does for the menu; false leaves the message to it.
bool def_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
// Leaves menu mode when its window loses its menu or goes away.
void cancel(HWND frame);

}  // namespace pel::user::menubar
