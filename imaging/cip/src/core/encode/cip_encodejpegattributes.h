// The JPEG encoder's settings that other operations read: quality and the
// sampling factors of the three components.
#pragma once
#include <cstdint>

namespace cip {

class CIP_EncodeJPEGAttributes {
 public:
  virtual ~CIP_EncodeJPEGAttributes() = default;
  // Clamped to at most 100.
  virtual void set_quality(uint32_t quality) { quality_ = quality > 100 ? 100 : quality; }
  virtual uint32_t quality() const { return quality_; }
  // Hexadecimal digit pairs per component: 0x211111 is 2 x 1, 1 x 1, 1 x 1.
  virtual void set_sampling(uint32_t sampling) { sampling_ = sampling; }
  virtual uint32_t sampling() const { return sampling_; }

 protected:
  uint32_t quality_ = 75;
  uint32_t sampling_ = 0x211111;
};

}  // namespace cip
