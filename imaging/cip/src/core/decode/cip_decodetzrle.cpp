/*
 * Chains a tz_rle decoder behind an input engine, which supplies both the header and the source
 * buffer of the new engine.
 */
#include "core/decode/cip_decodetzrle.h"

#include "core/tzrle/cip_decodetzrleengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_DecodeTZRLE::engine(CIP_Engine* input) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_DecodeTZRLE::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  // The caller may get its own engine back, so a result equal to the input is no error.
  if (header->is_raw()) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  // A missing source buffer skips both creations and leaves e null.
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_DecodeTZRLEEngine>(header, src, dst) : nullptr;
  return regist_engine(e, src, dst);
}

const CIP_EncodeType* CIP_DecodeTZRLE::encode_type() const { return CIP_EncodeType_tz_rle::instance(); }

}  // namespace cip
