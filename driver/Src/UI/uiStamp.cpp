#include "uiStamp.h"

#include <cmath>

int uiStamp_FrameExtent(LONG shape, float textWidth, float textHeight, LONG pen, float* width, float* height) {
  if (!width || !height) return 0;
  *width = *height = 0;
  if (shape == 1) {
    *width = textWidth * 1.2f + static_cast<float>(pen);
    *height = textHeight * 1.2f + static_cast<float>(pen);
    return 1;
  }
  if (shape == 2) {
    const float diagonal = std::sqrt(textWidth * textWidth + textHeight * textHeight);
    *width = *height = diagonal + 2.0f * static_cast<float>(pen);
    return 1;
  }
  return 0;
}
