/*
 * Creates the unmasked engine for 1-bit images and hands it the headers, buffers and overlay
 * position in one call to the manager. The operators instantiated at the end match those of the
 * engine's own file.
 */
#include "core/operation/cip_oppixels1unmasked.h"

#include "core/operation/cip_oppixels1unmaskedengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class OPBin>
CIP_Engine* CIP_OpPixels1UnMasked<OPBin>::create_engine(const CIP_Vector<const CIP_Header*>& src_headers,
                                                      const CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                                                      CIP_DstBuffer* dst_buffer, uint64_t x, uint64_t y) {
  return manager_->create_initiated<CIP_OpPixels1UnMaskedEngine<OPBin>>(src_headers, src_buffers, dst_buffer, x, y);
}

template class CIP_OpPixels1UnMasked<CIP_PixelOperator::Overwrite>;
template class CIP_OpPixels1UnMasked<CIP_PixelOperator::And>;

}  // namespace cip
