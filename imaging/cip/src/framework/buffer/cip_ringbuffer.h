// A window of image lines around the current row for neighbourhood operations,
// with the image edges replicated outwards.
#pragma once
#include "framework/base/cip_root.h"

namespace cip {

class CIP_Header;
class CIP_SrcBuffer;

class CIP_KernelAttr {
 public:
  CIP_KernelAttr(uint64_t width = 1, uint64_t height = 1, uint64_t origin_x = 0, uint64_t origin_y = 0)
      : width(width), height(height), origin_x(origin_x), origin_y(origin_y) {}
  virtual ~CIP_KernelAttr() = default;
  bool is_valid() const { return width != 0 && height != 0 && origin_x < width && origin_y < height; }

  uint64_t width;
  uint64_t height;
  uint64_t origin_x;
  uint64_t origin_y;
};

class CIP_RingBuffer : public CIP_Object {
 public:
  explicit CIP_RingBuffer(CIP_Manager* manager) : CIP_Object(manager) {}
  bool terminate() override;
  // Produces the window of the next row.
  virtual bool fill() = 0;
  // Passes one row without producing its window.
  virtual bool skip();
  // Produces the window of the last skipped row, if any.
  virtual bool refill();
  virtual bool initiate(CIP_SrcBuffer* src, const CIP_Header* header, const CIP_KernelAttr& kernel);

  // Line i holds source row (row - origin y + i), clamped to the image; each
  // line starts origin x pixels before the image's first pixel.
  uint8_t* const* lines() const { return lines_; }
  uint64_t next_row() const { return next_row_; }
  uint64_t line_bytes() const { return ring_line_bytes_; }

 protected:
  uint8_t** lines_ = nullptr;
  uint64_t consumed_ = 0;
  bool primed_ = false;
  uint64_t pending_ = 0;
  uint64_t next_row_ = 0;
  uint64_t left_margin_ = 0;
  uint64_t last_pixel_ = 0;
  uint64_t ring_line_bytes_ = 0;
  uint64_t kernel_height_ = 0;
  uint64_t origin_y_ = 0;
  CIP_SrcBuffer* src_ = nullptr;
  uint8_t* memory_ = nullptr;
  uint64_t width_ = 0;
  uint64_t height_ = 0;
  uint16_t pixel_bytes_ = 0;
  CIP_KernelAttr kernel_;
};

class CIP_RingBufferOutlineCopy : public CIP_RingBuffer {
 public:
  explicit CIP_RingBufferOutlineCopy(CIP_Manager* manager) : CIP_RingBuffer(manager) {}
  bool fill() override;

 private:
  bool read_line(uint8_t* ring_line);
  bool skip_source_line();
};

}  // namespace cip
