// LCAI scaling of 1-bit images: expanded to gray, doubled by the edge-following
// doubling as often as the larger factor has whole powers of two, brought to
// the exact size by linear interpolation and thresholded back to 1 bit.
#pragma once
#include "core/scale/source/cip_scale.h"
#include "rie/source/cip_lcaiparameter.h"

namespace cip {

class CIP_ScaleRIELCAI : public CIP_Scale {
 public:
  CIP_ScaleRIELCAI(CIP_Manager* manager, const CIP_LCAIParameter& parameter)
      : CIP_Scale(manager), parameter_(parameter) {}
  ~CIP_ScaleRIELCAI() override = default;
  // Raw 1-bit input without a palette; the same size answers the input itself.
  CIP_Engine* engine(CIP_Engine* input, uint64_t width, uint64_t height) override;

 private:
  CIP_LCAIParameter parameter_;
};

}  // namespace cip
