/*
 * Builds the rotation engine that matches the sample size of the input, or returns the input
 * itself for multiples of 360 degrees. The engine reads from the input's source buffer and writes
 * to a new destination proxy.
 */
#include "core/rotate/source/cip_rotate90_8xn.h"

#include "core/rotate/source/cip_rotate90_8xnengine_templ.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_Rotate90_8xN::engine(CIP_Engine* input, int64_t angle, uint64_t block_lines) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Rotate90_8xN::engine()");
    return nullptr;
  }
  if (angle % 360 == 0) return input;
  const uint16_t bits = header->bits_per_sample;
  // The engine exists as two instantiations only, so other depths have to stop here.
  if (bits != 8 && bits != 16) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_Rotate90_8xN::engine()");
    return nullptr;
  }
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = nullptr;
  if (dst && bits == 8)
    e = manager_->create_initiated<CIP_Rotate90_8xNEngine<unsigned char>>(header, src, dst, angle, block_lines);
  else if (dst)
    e = manager_->create_initiated<CIP_Rotate90_8xNEngine<unsigned short>>(header, src, dst, angle, block_lines);
  // If the proxy or the engine could not be created, e is null here and is still passed on, not
  // handled by an early return.
  return regist_engine(e, src, dst);
}

}  // namespace cip
