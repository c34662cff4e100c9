/*
 * Creates the masked engine for one operator and sample type and hands it the headers, buffers and
 * overlay position through the manager. The template bodies live here, so a pair that is not
 * instantiated below fails to link.
 */
#include "core/operation/cip_oppixels8xnbitsmasked.h"

#include "core/operation/cip_oppixels8xnbitsmaskedengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class OPBin, class DataType>
CIP_Engine* CIP_OpPixels8xNBitsMasked<OPBin, DataType>::create_engine(const CIP_Vector<const CIP_Header*>& src_headers,
                                                                      const CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                                                                      CIP_DstBuffer* dst_buffer, uint64_t x,
                                                                      uint64_t y) {
  return manager_->create_initiated<CIP_OpPixels8xNBitsMaskedEngine<OPBin, DataType>>(src_headers, src_buffers,
                                                                                      dst_buffer, x, y);
}

#define CIP_OPPIXELS8XN_BUILDER(OP, T) template class CIP_OpPixels8xNBitsMasked<OP, T>;
// The engine's own file expands the same list, so each builder here has an engine to create.
CIP_OPPIXELS8XN_MASKED_INSTANCES(CIP_OPPIXELS8XN_BUILDER)
#undef CIP_OPPIXELS8XN_BUILDER

}  // namespace cip
