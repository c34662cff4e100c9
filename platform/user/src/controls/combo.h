#pragma once

namespace pel::user::controls {

void register_combo();

}  // namespace pel::user::controls

#include "platform/winuser.h"

namespace pel::user::controls {

// Draws a dropped list over the top-level surface; (x, y) is the combo's
// position there.
void paint_combo_list(HWND combo, HDC dc, int x, int y);

}  // namespace pel::user::controls
