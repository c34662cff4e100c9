#pragma once
#include "platform/commctrl.h"

namespace pel::user::controls {

// Draws an image as a disabled button shows it: its dark pixels in the
// shadow colour, the rest left out.
bool draw_image_disabled(HIMAGELIST list, int index, HDC dc, int x, int y);

}  // namespace pel::user::controls
