/*
 * Keeps kernel_height_ image lines in memory and slides them down the image, one window for each
 * fill(). next_row_ is the row whose window comes next, consumed_ counts source lines read or
 * skipped, and pending_ counts skipped rows the window has not caught up with. skip() puts off
 * that work so that refill() can step back one row, and fill() settles it.
 */
#include "framework/buffer/cip_ringbuffer.h"

#include <cstring>
#include <utility>

#include "framework/base/cip_header.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_RingBuffer::terminate() {
  if (lines_) manager_->deallocate(lines_);
  if (memory_) manager_->deallocate(memory_);
  lines_ = nullptr;
  memory_ = nullptr;
  return true;
}

bool CIP_RingBuffer::initiate(CIP_SrcBuffer* src, const CIP_Header* header, const CIP_KernelAttr& kernel) {
  if (!src || !header || !header->is_valid() || !kernel.is_valid()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_RingBuffer::initiate()");
    return false;
  }
  const uint16_t bits = header->bits_per_sample;
  const CIP_DataType* type = header->data_type();
  bool integer = (type == CIP_DataType_u_integer::instance() || type == CIP_DataType_s_integer::instance()) &&
                 (bits == 8 || bits == 16 || bits == 32);
  bool floating = type == CIP_DataType_floating::instance() && (bits == 32 || bits == 64);
  if (!header->is_raw() || !(integer || floating)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_RingBuffer::initiate()");
    return false;
  }
  kernel_ = kernel;
  src_ = src;
  width_ = header->width;
  height_ = header->height;
  pixel_bytes_ = static_cast<uint16_t>(header->samples_per_pixel * (bits / 8));
  kernel_height_ = kernel.height;
  origin_y_ = kernel.origin_y;
  uint64_t ring_pixels, memory_bytes, image_line;
  if (!cip_add(width_, kernel.width - 1, &ring_pixels) || !cip_mul(ring_pixels, pixel_bytes_, &ring_line_bytes_) ||
      !cip_mul(ring_line_bytes_, kernel_height_, &memory_bytes) || !cip_mul(width_, pixel_bytes_, &image_line) ||
      kernel_height_ > SIZE_MAX / sizeof(uint8_t*)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_RingBuffer::initiate()");
    return false;
  }
  // With 3 bytes a pixel, width 100, kernel width 5 and origin_x 2, a ring line has 312 bytes, the
  // image starts at byte 6 and its last pixel at byte 303.
  left_margin_ = static_cast<uint64_t>(pixel_bytes_) * kernel.origin_x;
  last_pixel_ = static_cast<uint64_t>(pixel_bytes_) * (kernel.origin_x + width_ - 1);
  memory_ = static_cast<uint8_t*>(manager_->allocate(memory_bytes));
  if (!memory_) return false;
  lines_ = static_cast<uint8_t**>(manager_->allocate(kernel_height_ * sizeof(uint8_t*)));
  if (!lines_) return false;
  for (uint64_t i = 0; i < kernel_height_; ++i) lines_[i] = memory_ + i * ring_line_bytes_;
  // One source block has to be one image line, since read_line() takes a block as a line.
  return src->block_bytes(image_line);
}

bool CIP_RingBuffer::skip() {
  if (next_row_ >= height_) return true;
  ++pending_;
  ++next_row_;
  if (pending_ <= kernel_height_ && (primed_ || pending_ <= origin_y_ + 1)) return true;
  // The row's source line is needed by no window.
  ++consumed_;
  --pending_;
  return src_->skip();
}

bool CIP_RingBuffer::refill() {
  if (pending_ == 0) return true;
  --next_row_;
  --pending_;
  return fill();
}

bool CIP_RingBufferOutlineCopy::read_line(uint8_t* ring_line) {
  // The null length makes a short line count as end of data, so the read fails instead of leaving
  // a partial line.
  if (!src_->get(ring_line + left_margin_, nullptr)) return false;
  src_->release();
  ++consumed_;
  const uint64_t pb = pixel_bytes_;
  const uint8_t* first = ring_line + left_margin_;
  const uint8_t* last = ring_line + last_pixel_;
  for (uint64_t o = 0; o < left_margin_; o += pb) memcpy(ring_line + o, first, pb);
  for (uint64_t o = last_pixel_ + pb; o < ring_line_bytes_; o += pb) memcpy(ring_line + o, last, pb);
  return true;
}

bool CIP_RingBufferOutlineCopy::skip_source_line() {
  ++consumed_;
  return src_->skip();
}

bool CIP_RingBufferOutlineCopy::fill() {
  uint64_t first_new;
  if (!primed_) {
    if (origin_y_ < pending_ && next_row_ < height_ && !skip_source_line()) return false;
    if (!read_line(lines_[0])) return false;
    // Rows above the image repeat its first line.
    uint64_t above = origin_y_ > pending_ ? origin_y_ - pending_ : 0;
    for (uint64_t i = 1; i <= above && i < kernel_height_; ++i) memcpy(lines_[i], lines_[0], ring_line_bytes_);
    first_new = above + 1;
    primed_ = true;
  } else {
    uint64_t shift = pending_ + 1;
    if (shift < kernel_height_) {
      // Swapping keeps each line's memory in the array, where plain assignment would lose some.
      // Lines a b c d e with shift 2 become c d e b a, and the last two are refilled.
      for (uint64_t i = 0; i + shift < kernel_height_; ++i) std::swap(lines_[i], lines_[i + shift]);
      first_new = kernel_height_ - shift;
    } else {
      first_new = 0;
    }
    if (pending_ >= kernel_height_ && next_row_ < height_ && !skip_source_line()) return false;
  }
  for (uint64_t i = first_new; i < kernel_height_; ++i) {
    if (consumed_ < height_) {
      if (!read_line(lines_[i])) return false;
    } else if (i > 0) {
      // Rows below the image repeat its last line.
      memcpy(lines_[i], lines_[i - 1], ring_line_bytes_);
    }
  }
  ++next_row_;
  pending_ = 0;
  return true;
}

}  // namespace cip
