/*
 * Chooses how a colour matrix is applied to an input. A transform that changes nothing gives back
 * the input itself, a 3 × 3 matrix goes to the operation with written-out sums, and other sizes go
 * to the general one.
 */
#include "core/colormatrix/cip_colormatrix.h"

#include <cmath>

#include "core/colormatrix/cip_colormatrix3x3_8xnbits.h"
#include "core/colormatrix/cip_colormatrix8xnbits.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// Within one unit in the last place of 1.0 of the identity.
bool is_identity(const CIP_Matrix<double>& matrix) {
  constexpr double kEpsilon = 2.220446049250313e-16;
  for (uint32_t i = 0; i < matrix.rows(); ++i)
    for (uint32_t j = 0; j < matrix.columns(); ++j) {
      const double d = matrix.at(i, j) - (i == j ? 1.0 : 0.0);
      // Written as a negated <= so that a NaN coefficient, for which the comparison is false,
      // counts as no identity.
      if (!(std::fabs(d) <= kEpsilon)) return false;
    }
  return true;
}

}  // namespace

CIP_Engine* CIP_ColorMatrix::engine(CIP_Engine* input, const CIP_Matrix<double>& matrix,
                                    const CIP_Vector<double>* offset_before, const CIP_Vector<double>* offset_after,
                                    const CIP_ColorType* color_type, bool fixed_point) {
  static constexpr const char* kWhere = "CIP_ColorMatrix::engine()";
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return nullptr;
  }
  const CIP_Header* header = input->header();
  if (matrix.columns() != header->samples_per_pixel) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return nullptr;
  }
  // The square test is needed because is_identity() would also accept a 2 × 3 matrix with ones on
  // its diagonal, which drops a channel. A differing color_type still needs an engine, as the
  // output header has to carry it.
  if (!offset_before && !offset_after && (!color_type || color_type == header->color_type()) &&
      matrix.rows() == matrix.columns() && is_identity(matrix))
    return input;
  // The operation is a temporary, destroyed with its fixed-point offset copies when this statement
  // ends. That works because the engines copy matrix and offsets into their own arrays during
  // initiate().
  if (matrix.rows() == 3 && matrix.columns() == 3)
    return CIP_ColorMatrix3x3_8xNbits(manager_).engine(input, matrix, offset_before, offset_after, color_type,
                                                       fixed_point);
  return CIP_ColorMatrix8xNbits(manager_).engine(input, matrix, offset_before, offset_after, color_type, fixed_point);
}

}  // namespace cip
