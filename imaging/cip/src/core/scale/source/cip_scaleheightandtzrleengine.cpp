/*
 * Fixes the method to AND for TZRLE height scaling: initiate checks the version first and then
 * calls initiate_method, and execute passes the same Method::kAND to scale_line with the address
 * of repeated_line_.
 */
#include "core/scale/source/cip_scaleheightandtzrleengine.h"

#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ScaleHeightANDTZRLEEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                             CIP_DstBuffer* dst_buffer, uint64_t height) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleHeightANDTZRLEEngine::initiate()");
    return false;
  }
  return initiate_method(src_header, src_buffer, dst_buffer, height, Method::kAND);
}

bool CIP_ScaleHeightANDTZRLEEngine::execute() { return scale_line(Method::kAND, &repeated_line_); }

}  // namespace cip
