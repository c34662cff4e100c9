#pragma once
#include "core/colormatrix/cip_colormatrix.h"

namespace cip {

// Colour matrix of three rows and three columns, with the sums written out.
class CIP_ColorMatrix3x3_8xNbits : public CIP_ColorMatrix {
 public:
  typedef CIP_FixedRealImpl<long long, 24> Fixed;
  explicit CIP_ColorMatrix3x3_8xNbits(CIP_Manager* manager) : CIP_ColorMatrix(manager) {}
  ~CIP_ColorMatrix3x3_8xNbits() override;
  CIP_Engine* engine(CIP_Engine* input, const CIP_Matrix<double>& matrix, const CIP_Vector<double>* offset_before,
                     const CIP_Vector<double>* offset_after, const CIP_ColorType* color_type,
                     bool fixed_point) override;

 protected:
  CIP_Vector<Fixed>* fixed_before_ = nullptr;
  CIP_Vector<Fixed>* fixed_after_ = nullptr;
};

}  // namespace cip
