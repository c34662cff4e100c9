#include "core/convertdatatype/cip_convertdatatypeto1bit.h"

#include "core/convertdatatype/cip_convertdatatypeto1bitengine.h"
#include "core/convertdatatype/cip_sampletype.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ConvertDataTypeTo1bit::engine(CIP_Engine* input, const CIP_DataType* type, double scale,
                                              double offset) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ConvertDataTypeTo1bit::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = nullptr;
  if (dst) {
    e = CIP_SampleType::with(header->bits_per_sample, header->data_type(), [&](auto s) -> CIP_Engine* {
      typedef CIP_ConvertDataTypeTo1bitEngine<typename decltype(s)::type> E;
      return manager_->create_initiated<E>(header, src, dst, type, scale, offset);
    });
  }
  return regist_engine(e, src, dst);
}

}  // namespace cip
