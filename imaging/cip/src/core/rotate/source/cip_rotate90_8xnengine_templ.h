// The rotation engine of raw 8- and 16-bit images, and its tile rotators.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/rotate/source/cip_angle.h"
#include "core/rotate/source/cip_rotate90block.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_processengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// Source pixel (row j, column k) to destination line k, column rows - 1 - j.
template <class T>
class Rotate90Block8xN90 : public Rotate90Block<T> {
 public:
  explicit Rotate90Block8xN90(CIP_Manager* manager) : Rotate90Block<T>(manager) {}
  // Walks down one source column and leftwards along one destination line. With 2 rows of 3
  // columns, row 0 fills column 1 and row 1 fills column 0 of three output lines. dst is the
  // tile's top left element, and the samples of a pixel keep their order.
  void rotate(const T* src, uint64_t src_stride, T* dst, uint64_t dst_stride, uint64_t columns, uint64_t rows,
              uint64_t samples) override {
    for (uint64_t k = 0; k < columns; ++k) {
      T* out = dst + k * dst_stride + (rows - 1) * samples;
      const T* in = src + k * samples;
      for (uint64_t j = 0; j < rows; ++j, in += src_stride, out -= samples)
        for (uint64_t s = 0; s < samples; ++s) out[s] = in[s];
    }
  }
};

// Source pixel (row j, column k) to destination line columns - 1 - k, column j.
template <class T>
class Rotate90Block8xN270 : public Rotate90Block<T> {
 public:
  explicit Rotate90Block8xN270(CIP_Manager* manager) : Rotate90Block<T>(manager) {}
  void rotate(const T* src, uint64_t src_stride, T* dst, uint64_t dst_stride, uint64_t columns, uint64_t rows,
              uint64_t samples) override {
    for (uint64_t k = 0; k < columns; ++k) {
      T* out = dst + (columns - 1 - k) * dst_stride;
      const T* in = src + k * samples;
      for (uint64_t j = 0; j < rows; ++j, in += src_stride, out += samples)
        for (uint64_t s = 0; s < samples; ++s) out[s] = in[s];
    }
  }
};

// Turns a raw image of 8- or 16-bit samples: bands of B input lines are cut
// into tiles of B columns that go straight into the output plane, delivered
// by one step.
template <class T>
class CIP_Rotate90_8xNEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_Rotate90_8xNEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  ~CIP_Rotate90_8xNEngine() override { free_rotator(); }
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer, int64_t angle,
                uint64_t block_lines);
  bool terminate() override {
    free_rotator();
    return CIP_ProcessEngine::terminate();
  }
  bool execute() override;

 private:
  // Runs from both terminate and the destructor; clearing the pointer first makes the second call
  // harmless. The destructor is virtual, so the call through the base type destroys the actual
  // rotator.
  void free_rotator() {
    if (!rotator_) return;
    Rotate90Block<T>* r = rotator_;
    rotator_ = nullptr;
    r->~Rotate90Block<T>();
    manager_->deallocate(r);
  }
  bool half_turn(T* plane);

  uint64_t angle_ = 0;
  uint64_t width_ = 0;
  uint64_t height_ = 0;
  uint16_t samples_ = 0;
  uint64_t block_lines_ = 0;
  // Line strides in elements of T, as the rotators expect. They come from line_bytes and not from
  // width times samples, so any padding counted there is stepped over.
  uint64_t in_line_samples_ = 0;
  uint64_t out_line_samples_ = 0;
  uint64_t in_line_bytes_ = 0;
  uint64_t plane_bytes_ = 0;
  uint8_t done_ = 0;
  // Stays null for 180 degrees, which half_turn handles without tiles.
  Rotate90Block<T>* rotator_ = nullptr;
};

// Checks the format, then fixes all sizes and the rotator that execute relies on. A rotator
// created before a later failure is kept and freed by terminate or the destructor.
template <class T>
bool CIP_Rotate90_8xNEngine<T>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                         CIP_DstBuffer* dst_buffer, int64_t angle, uint64_t block_lines) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_Rotate90_8xNEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  const CIP_DataType* type = src_header->data_type();
  // Samples are only moved, never calculated with, so signed and unsigned integers share one path;
  // their size must equal T, because the buffers are read as arrays of T.
  if ((type != CIP_DataType_u_integer::instance() && type != CIP_DataType_s_integer::instance()) ||
      src_header->bits_per_sample != 8 * sizeof(T) || !src_header->is_raw() || src_header->samples_per_pixel == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_Rotate90_8xNEngine::initiate()");
    return false;
  }
  const int64_t a = CIP_Angle<long long, double>(angle).value();
  // Zero would pass the test for multiples of 8, and the loops in execute, which step by this
  // value, would then never advance.
  if (block_lines < 2 || block_lines % 8 != 0 || a % 90 != 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Rotate90_8xNEngine::initiate()");
    return false;
  }
  angle_ = static_cast<uint64_t>(a);
  width_ = src_header->width;
  height_ = src_header->height;
  samples_ = src_header->samples_per_pixel;
  block_lines_ = block_lines;
  // The sides are exchanged before line_bytes is asked for the output stride; the other way round,
  // the plane would be sized for the unturned image.
  if (angle_ == 90 || angle_ == 270) {
    header_.width = height_;
    header_.height = width_;
  }
  in_line_bytes_ = src_header->line_bytes();
  uint64_t out_line_bytes = header_.line_bytes();
  in_line_samples_ = in_line_bytes_ / sizeof(T);
  out_line_samples_ = out_line_bytes / sizeof(T);
  uint64_t src_block = 0;
  if (in_line_bytes_ == 0 || out_line_bytes == 0 || !cip_mul(out_line_bytes, header_.height, &plane_bytes_) ||
      plane_bytes_ == 0 || !cip_mul(in_line_bytes_, block_lines_, &src_block)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Rotate90_8xNEngine::initiate()");
    return false;
  }
  // A half turn needs no bands, so the source is asked for single lines, which is what half_turn
  // takes from each get.
  if (angle_ == 180) {
    src_block = in_line_bytes_;
  } else if (angle_ == 90) {
    rotator_ = manager_->template create<Rotate90Block8xN90<T>>();
    if (!rotator_) return false;
  } else if (angle_ == 270) {
    rotator_ = manager_->template create<Rotate90Block8xN270<T>>();
    if (!rotator_) return false;
  } else {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_Rotate90_8xNEngine::initiate()");
    return false;
  }
  bool src_ok = src_buffer->block_bytes(src_block);
  bool dst_ok = src_ok && dst_buffer->block_bytes(plane_bytes_);
  return src_ok && dst_ok;
}

// Reads one line at a time and writes it backwards, the first input line to the last output line.
// The order is reversed by pixel and not by sample, so RGB stays RGB.
template <class T>
bool CIP_Rotate90_8xNEngine<T>::half_turn(T* plane) {
  const uint64_t s = samples_;
  for (uint64_t y = 0; y < height_; ++y) {
    const T* in = reinterpret_cast<const T*>(src_->get(nullptr));
    if (!in) return false;
    // Starts at the last pixel of the mirrored line: with 3 pixels of 3 samples that is element 6,
    // followed by 3 and 0.
    T* out = plane + (height_ - 1 - y) * out_line_samples_ + (width_ - 1) * s;
    for (uint64_t x = 0; x < width_; ++x, in += s, out -= s)
      for (uint64_t k = 0; k < s; ++k) out[k] = in[k];
    if (!src_->release()) return false;
  }
  return true;
}

// Works once only, and a failed run cannot be repeated since done_ is set at the start. The plane
// is released after the last band, because each band of a quarter turn fills only some columns of
// every output line.
template <class T>
bool CIP_Rotate90_8xNEngine<T>::execute() {
  if (done_) return false;
  done_ = 1;
  T* plane = reinterpret_cast<T*>(dst_->get());
  if (!plane) return false;
  if (angle_ == 180) return half_turn(plane) && dst_->release(plane_bytes_);
  if (!rotator_) return false;
  const uint64_t b = block_lines_, s = samples_;
  for (uint64_t y = 0; y < height_; y += b) {
    // The last band may be shorter: 450 lines in bands of 200 give 200, 200 and 50. At 90 degrees
    // these start at output columns 250, 50 and 0.
    const uint64_t rows = height_ - y < b ? height_ - y : b;
    uint64_t length = 0;
    const T* band = reinterpret_cast<const T*>(src_->get(&length));
    if (!band) return false;
    // The rotator reads rows full lines without checking, so a band of another length ends the
    // run, after the block is handed back.
    if (length != rows * in_line_bytes_) {
      src_->release();
      return false;
    }
    // Tiles keep the source lines and output lines touched at one time to at most b each. With a
    // width of 500 and b = 200, the tiles have 200, 200 and 100 columns; at 270 degrees their top
    // lines are 300, 100 and 0.
    for (uint64_t x = 0; x < width_; x += b) {
      const uint64_t columns = width_ - x < b ? width_ - x : b;
      // 90: input column x lands on output line x, the band's last line in
      // column H - y - rows; 270: column x on line W - x - columns from the
      // tile's top, the band's first line in column y.
      T* dst = angle_ == 90 ? plane + x * out_line_samples_ + (height_ - y - rows) * s
                            : plane + (width_ - x - columns) * out_line_samples_ + y * s;
      // Tiles cover separate output elements and are written by plain assignment, so unlike the
      // 1-bit blocks they need no first_block handling.
      rotator_->rotate(band + x * s, in_line_samples_, dst, out_line_samples_, columns, rows, s);
    }
    if (!src_->release()) return false;
  }
  return dst_->release(plane_bytes_);
}

}  // namespace cip
