/*
 * Builds the wrapping shift engine in two steps: engine fixes the input sample type from the
 * source header, then create_engine fixes the output type from the request and has the manager
 * create and initiate the matching template instance.
 */
#include "core/shiftdata/cip_shiftdatanl.h"

#include "core/shiftdata/cip_shiftcreate.h"
#include "core/shiftdata/cip_shiftdatanlengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ShiftDataNL::engine(CIP_Engine* input, const CIP_DataType* data_type, uint16_t bits, int16_t shift) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ShiftDataNL::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  // Nothing would change, so the caller gets the input engine itself back and no buffer is made.
  if (header->data_type() == data_type && header->bits_per_sample == bits && shift == 0) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = nullptr;
  if (dst) {
    // A depth such as 24 bits selects the 32-bit type here and is then refused by the engine's
    // initiate.
    e = cip_shift_by_type(header->data_type(), header->bits_per_sample, [&]<class In>() {
      return create_engine<In>(header, src, dst, data_type, bits, shift);
    });
  }
  // Reached with a null e too, when the proxy or the engine could not be made.
  return regist_engine(e, src, dst);
}

template <class In>
CIP_Engine* CIP_ShiftDataNL::create_engine(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                                           const CIP_DataType* data_type, uint16_t bits, int16_t shift) {
  return cip_shift_by_type(data_type, bits, [&]<class Out>() -> CIP_Engine* {
    return manager_->create_initiated<CIP_ShiftDataNLEngine<In, Out>>(src_header, src, dst, data_type, bits, shift);
  });
}

}  // namespace cip
