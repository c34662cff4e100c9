// Message boxes as the layer's own dialogs, drawn like every other window so
// that a box is the same in a PNG frame and on a real screen.
#pragma once
#include "platform/winuser.h"

namespace pel::user {

// Runs the box modally: the button pressed (Escape is Cancel, or the only
// button), or 0 when no input can reach it.
int message_box_dialog(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style);

}  // namespace pel::user
