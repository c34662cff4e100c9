/*
 * Puts a byte-reversing engine behind an input engine whose encode type is one of three big-endian
 * run-length types, and returns the input engine itself for other types. The input's source buffer
 * feeds the new engine, and a fresh proxy takes its output.
 */
#include "core/internal/source/cip_convertendiantzrl.h"

#include "core/internal/source/cip_convertendiantzrlengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ConvertEndianTZRL::engine(CIP_Engine* input) {
  if (!input || !input->header()) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ConvertEndianTZRL::engine()", 65);
    return nullptr;
  }
  const CIP_Header* header = input->header();
  const CIP_EncodeType* type = header->encode_type();
  if (type != CIP_EncodeType_tz_rle_be::instance() && type != CIP_EncodeType_tz_rlc_be::instance() &&
      type != CIP_EncodeType_tz_rlen_be::instance())
    return input;
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_ConvertEndianTZRLEngine>(header, src, dst) : nullptr;
  // e is null when the proxy or the engine could not be made; the registration call is made all
  // the same.
  return regist_engine(e, src, dst);
}

}  // namespace cip
