// The 1-bit block rotators. Pixels are packed most significant bit first; the
// quarter turns go through 8 x 8 bit transposes of 64-row chunks, so that
// each output line takes whole 64-bit words.
#pragma once
#include "core/rotate/source/cip_rotate90block.h"

namespace cip {

// Row j, column i goes to output line i, column extra + rows - 1 - j from dst.
// Blocks must come from the right-hand edge leftwards, the first one with
// first_block set: a byte shared with the block to the right is ORed, every
// other byte assigned, pad bits 0.
class Rotate90Block1_90 : public Rotate90Block<unsigned char> {
 public:
  explicit Rotate90Block1_90(CIP_Manager* manager) : Rotate90Block<unsigned char>(manager) {}
  void rotate(const unsigned char* src, uint64_t src_stride, unsigned char* dst, uint64_t dst_stride,
              uint64_t columns, uint64_t rows, uint64_t extra) override;
};

// Row j goes to output row rows - 1 - j from dst, mirrored; extra is the
// number of pixels used in the last byte of a line (0: all 8).
class Rotate90Block1_180 : public Rotate90Block<unsigned char> {
 public:
  explicit Rotate90Block1_180(CIP_Manager* manager);
  void rotate(const unsigned char* src, uint64_t src_stride, unsigned char* dst, uint64_t dst_stride,
              uint64_t columns, uint64_t rows, uint64_t extra) override;

 private:
  unsigned char reversed_[256];
};

// Row j, column i goes to output line columns - 1 - i, column j from dst
// (dst starts on a whole byte; extra is unused).
class Rotate90Block1_270 : public Rotate90Block<unsigned char> {
 public:
  explicit Rotate90Block1_270(CIP_Manager* manager) : Rotate90Block<unsigned char>(manager) {}
  void rotate(const unsigned char* src, uint64_t src_stride, unsigned char* dst, uint64_t dst_stride,
              uint64_t columns, uint64_t rows, uint64_t extra) override;
};

}  // namespace cip
