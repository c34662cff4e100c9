// Band raster operations: the drawing scratch the drawing layer keeps in the
// job output context while it composes into the band planes.
#pragma once
#include "platform/wintypes.h"

// blitState values that concern the band layer.
constexpr LONG BLIT_XOR_FILL = 3;
constexpr LONG BLIT_XOR_IMAGE_ROWS = 4;

struct BANDSCRATCH {
  LONG blitState;
  // The area saved for a fill with XOR; the drawing layer frees savedOther.
  BYTE* savedTarget;
  BYTE* savedOther;
  LONG savedLeft;
  LONG savedTop;
  LONG savedBitOffset;
  LONG savedBytesPerRow;
  LONG savedWidth;
  LONG savedRows;
  BYTE brushPattern[72];  // 24 x 24, 3 bytes a row
  BYTE* brushBitmap;      // rows padded to whole bytes
  LONG brushBitmapWidth;
  LONG brushBitmapHeight;
};
