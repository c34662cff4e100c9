/*
 * Builds the three by three colour matrix engine through build_matrix_engine, which chooses
 * arithmetic and sample type. The operation owns the fixed-point offset copies made on the way.
 */
#include "core/colormatrix/cip_colormatrix3x3_8xnbits.h"

#include "core/colormatrix/cip_colormatrix3x3_8xnbitsengine.h"
#include "core/colormatrix/cip_colormatrixengines.h"

namespace cip {

// Engines built earlier do not need these copies any more, since their initiate() took over the
// values.
CIP_ColorMatrix3x3_8xNbits::~CIP_ColorMatrix3x3_8xNbits() {
  cip_destroy(fixed_before_);
  cip_destroy(fixed_after_);
}

CIP_Engine* CIP_ColorMatrix3x3_8xNbits::engine(CIP_Engine* input, const CIP_Matrix<double>& matrix,
                                               const CIP_Vector<double>* offset_before,
                                               const CIP_Vector<double>* offset_after, const CIP_ColorType* color_type,
                                               bool fixed_point) {
  // Passing the member addresses lets the shared body destroy the copies of an earlier call and
  // leave the new ones here, even when building fails halfway.
  return build_matrix_engine<CIP_ColorMatrix3x3_8xNbitsEngine>("CIP_ColorMatrix3x3_8xNbits::engine()", input, matrix,
                                                               offset_before, offset_after, color_type, fixed_point,
                                                               &fixed_before_, &fixed_after_);
}

}  // namespace cip
