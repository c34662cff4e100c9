// Block rotators of the raw rotation engines: each turns a block of source
// lines into its place in the output plane.
#pragma once
#include <cstdint>

namespace cip {

class CIP_Manager;

template <class T>
class Rotate90Block {
 public:
  explicit Rotate90Block(CIP_Manager*) {}
  virtual ~Rotate90Block() = default;
  // Turns rows x columns of src into dst; strides in elements; extra is the
  // bit offset from dst for the 1-bit rotators and the samples per pixel for
  // the tile rotators.
  virtual void rotate(const T* src, uint64_t src_stride, T* dst, uint64_t dst_stride, uint64_t columns,
                      uint64_t rows, uint64_t extra) = 0;

  uint8_t first_block = 1;
};

}  // namespace cip
