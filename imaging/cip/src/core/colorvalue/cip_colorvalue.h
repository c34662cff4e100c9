// One colour as integer sample values of a colour type at a bit depth.
#pragma once
#include "framework/base/cip_colortype.h"
#include "framework/container/cip_vector.h"

namespace cip {

class CIP_ColorValue : public CIP_Utility {
 public:
  CIP_ColorValue(CIP_Manager* manager);
  CIP_ColorValue(CIP_Manager* manager, uint16_t bits, const CIP_ColorType* type, const CIP_Vector<unsigned int>& values);
  ~CIP_ColorValue() override { values.release(); }

  // Checks and takes bits 1, 8 or 16, a real colour type and in-range values;
  // keeps the first channel-count values. A refused value stays unchanged.
  bool set(uint16_t bits, const CIP_ColorType* type, const CIP_Vector<unsigned int>& values);
  // Converts the value in place into target by running the colour-space
  // conversion over a one-pixel image; false leaves the value unchanged.
  bool transform_to(const CIP_ColorType* target);

  uint16_t bits_per_sample = 0;
  uint16_t channels = 0;
  const CIP_ColorType* color_type = CIP_ColorType_none::instance();
  CIP_Vector<unsigned int> values;

 private:
  static bool acceptable(uint16_t bits, const CIP_ColorType* type, const CIP_Vector<unsigned int>& values);
};

}  // namespace cip
