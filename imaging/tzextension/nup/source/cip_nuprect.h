// The placement rectangle of an N-up element: inclusive bounds in sheet pixels.
#pragma once
#include <cstdint>

namespace cip {

struct CIP_NupRect {
  uint8_t empty = 1;
  uint64_t left = 0;
  uint64_t right = 0;
  uint64_t top = 0;
  uint64_t bottom = 0;

  // A width or height of 0 (or one that wraps) leaves the rectangle empty.
  void set(uint64_t x, uint64_t y, uint64_t width, uint64_t height) {
    left = x;
    top = y;
    right = x + width - 1;
    bottom = y + height - 1;
    empty = (width == 0 || height == 0 || right < left || bottom < top) ? 1 : 0;
  }
  uint64_t width() const { return empty ? 0 : right - left + 1; }
  uint64_t height() const { return empty ? 0 : bottom - top + 1; }
};

}  // namespace cip
