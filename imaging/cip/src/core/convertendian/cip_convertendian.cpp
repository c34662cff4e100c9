#include "core/convertendian/cip_convertendian.h"

#include "core/convertendian/cip_convertendianengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ConvertEndian::engine(CIP_Engine* input, int endian_type) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ConvertEndian::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  if (header->bits_per_sample <= 8 || endian_type == CIP_ByteSwapper::kLittleEndian) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = nullptr;
  if (dst) {
    // Any width but 16 and 32 goes to the 64-bit engine, which refuses all but 64.
    if (header->bits_per_sample == 16)
      e = manager_->create_initiated<CIP_ConvertEndianEngine<unsigned short>>(header, src, dst, endian_type);
    else if (header->bits_per_sample == 32)
      e = manager_->create_initiated<CIP_ConvertEndianEngine<unsigned int>>(header, src, dst, endian_type);
    else
      e = manager_->create_initiated<CIP_ConvertEndianEngine<double>>(header, src, dst, endian_type);
  }
  return regist_engine(e, src, dst);
}

}  // namespace cip
