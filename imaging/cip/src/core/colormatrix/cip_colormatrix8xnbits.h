#pragma once
#include "core/colormatrix/cip_colormatrix.h"

namespace cip {

// Colour matrix of any size on unsigned 8/16-bit or floating samples.
class CIP_ColorMatrix8xNbits : public CIP_ColorMatrix {
 public:
  typedef CIP_FixedRealImpl<long long, 24> Fixed;
  explicit CIP_ColorMatrix8xNbits(CIP_Manager* manager) : CIP_ColorMatrix(manager) {}
  ~CIP_ColorMatrix8xNbits() override;
  CIP_Engine* engine(CIP_Engine* input, const CIP_Matrix<double>& matrix, const CIP_Vector<double>* offset_before,
                     const CIP_Vector<double>* offset_after, const CIP_ColorType* color_type,
                     bool fixed_point) override;

 protected:
  // Fixed-point copies of the offsets, made on the fixed-point path.
  CIP_Vector<Fixed>* fixed_before_ = nullptr;
  CIP_Vector<Fixed>* fixed_after_ = nullptr;
};

}  // namespace cip
