// The option of a JPEG encode operation, made with quality and sampling code.
#pragma once
#include <cstdint>

#include "core/encode/cip_encodejpegattributes.h"
#include "core/encode/cip_encodeoption.h"

namespace cip {

class CIP_EncodeJPEGOption : public CIP_EncodeOption, public CIP_EncodeJPEGAttributes {
 public:
  CIP_EncodeJPEGOption(CIP_Manager* manager, uint32_t quality, uint32_t sampling, uint32_t value3 = 0,
                       uint32_t value4 = 0)
      : CIP_EncodeOption(manager), value3_(value3), value4_(value4) {
    set_quality(quality);
    set_sampling(sampling);
  }
  // Passed on to the JPEG encoder untouched.
  uint32_t value3() const { return value3_; }
  uint32_t value4() const { return value4_; }

 private:
  uint32_t value3_;
  uint32_t value4_;
};

}  // namespace cip
