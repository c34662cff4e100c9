// The stamp's frame, shared by the page drawing and the stamp preview.
#pragma once
#include "platform/wintypes.h"

// The frame around a text of the given size: a rectangle 1.2 times the
// text plus the pen, an ellipse as wide and high as the text's diagonal
// plus twice the pen. 1, or 0 (no frame) for any other shape.
int uiStamp_FrameExtent(LONG shape, float textWidth, float textHeight, LONG pen, float* width, float* height);
