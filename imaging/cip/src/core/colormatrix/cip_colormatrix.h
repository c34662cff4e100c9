#pragma once
#include "core/colormatrix/cip_matrix.h"
#include "framework/container/cip_vector.h"
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_ColorType;

// Affine colour transform of every pixel: out = matrix × (in + before) + after.
// Rows give the output channels, columns must equal the input channels. The
// matrix and vectors are copied, so they may go once engine returns.
class CIP_ColorMatrix : public CIP_EngineCreator {
 public:
  explicit CIP_ColorMatrix(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // offset_before, offset_after and color_type may be null. fixed_point asks
  // integer samples to be computed in 40.24 fixed point instead of doubles.
  // Answers the input itself when the transform changes nothing.
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_Matrix<double>& matrix,
                             const CIP_Vector<double>* offset_before, const CIP_Vector<double>* offset_after,
                             const CIP_ColorType* color_type, bool fixed_point);

 protected:
  // The body of the derived operations' engine(): picks the Engine instance for
  // the input's samples and registers it. Fixed-point copies of the offsets go
  // to *fixed_before and *fixed_after, owned by the caller (copies of an earlier
  // call are destroyed first). Defined in cip_colormatrixengines.h.
  template <template <class, class> class Engine>
  CIP_Engine* build_matrix_engine(const char* where, CIP_Engine* input, const CIP_Matrix<double>& matrix,
                                  const CIP_Vector<double>* offset_before, const CIP_Vector<double>* offset_after,
                                  const CIP_ColorType* color_type, bool fixed_point,
                                  CIP_Vector<CIP_FixedRealImpl<long long, 24>>** fixed_before,
                                  CIP_Vector<CIP_FixedRealImpl<long long, 24>>** fixed_after);
};

}  // namespace cip
