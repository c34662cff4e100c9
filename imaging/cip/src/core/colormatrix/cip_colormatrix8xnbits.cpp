/*
 * Builds the colour matrix engine for any matrix size. It takes the same steps as
 * CIP_ColorMatrix::build_matrix_engine but calls cip_color_matrix_engine directly, so a change to
 * one sequence usually concerns the other. The fixed-point offset copies belong to the operation
 * and last until its next call or its destruction.
 */
#include "core/colormatrix/cip_colormatrix8xnbits.h"

#include "core/colormatrix/cip_colormatrix8xnbitsengine.h"
#include "core/colormatrix/cip_colormatrixengines.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"

namespace cip {

CIP_ColorMatrix8xNbits::~CIP_ColorMatrix8xNbits() {
  cip_destroy(fixed_before_);
  cip_destroy(fixed_after_);
}

CIP_Engine* CIP_ColorMatrix8xNbits::engine(CIP_Engine* input, const CIP_Matrix<double>& matrix,
                                           const CIP_Vector<double>* offset_before,
                                           const CIP_Vector<double>* offset_after, const CIP_ColorType* color_type,
                                           bool fixed_point) {
  static constexpr const char* kWhere = "CIP_ColorMatrix8xNbits::engine()";
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return nullptr;
  }
  CIP_SrcBuffer* src = input->src_buffer();
  // No proxy is made without a source buffer; e then stays null and the building step is skipped.
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = nullptr;
  if (dst) {
    // Copies left from an earlier call of this operation go first.
    cip_destroy(fixed_before_);
    cip_destroy(fixed_after_);
    // An absent offset leaves its pointer untouched in cip_color_matrix_engine, so without this
    // reset a destroyed copy would be handed to the new engine.
    fixed_before_ = fixed_after_ = nullptr;
    e = cip_color_matrix_engine<CIP_ColorMatrix8xNbitsEngine>(manager_, kWhere, input->header(), src, dst, matrix,
                                                              offset_before, offset_after, color_type, fixed_point,
                                                              &fixed_before_, &fixed_after_);
  }
  return regist_engine(e, src, dst);
}

}  // namespace cip
