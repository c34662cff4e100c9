/*
 * Checks that base, overlay and optional mask can be combined sample by sample, and sets every
 * buffer to work in lines. The base class initiate() comes first, since the checks read the
 * headers_ it stores. Derived engines call this before working out their covered range.
 */
#include "core/operation/cip_oppixelsengine.h"

#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_OpPixelsEngine::initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                                  const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_OpPixelsEngine::initiate()");
    return false;
  }
  if (!CIP_MultiInputProcessEngine::initiate(src_headers, src_buffers, dst_buffer)) return false;
  if (!check_inputs()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_OpPixelsEngine::initiate()");
    return false;
  }
  line_bytes_ = headers_[0]->line_bytes();
  bool sizes = line_bytes_ != 0;
  // Stops at the first image whose line size is 0, before a block size is requested from any
  // buffer.
  for (size_t i = 0; sizes && i < headers_.size(); ++i) sizes = headers_[i]->line_bytes() != 0;
  if (!sizes) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_OpPixelsEngine::initiate()");
    return false;
  }
  // The output is as wide as the base, while each input uses its own line size, as an overlay may
  // be narrower.
  if (!dst_buffer->block_bytes(line_bytes_)) return false;
  for (size_t i = 0; i < buffers_.size(); ++i)
    if (!buffers_[i]->block_bytes(headers_[i]->line_bytes())) return false;
  return true;
}

bool CIP_OpPixelsEngine::terminate() { return CIP_MultiInputProcessEngine::terminate(); }

bool CIP_OpPixelsEngine::check_inputs() const {
  size_t n = headers_.size();
  if (n != 2 && n != 3) return false;
  const CIP_Header& base = *headers_[0];
  const CIP_Header& overlay = *headers_[1];
  if (base.samples_per_pixel != overlay.samples_per_pixel || base.bits_per_sample != overlay.bits_per_sample ||
      base.color_type() != overlay.color_type() || base.data_type() != overlay.data_type())
    return false;
  // Palette samples are indices, so arithmetic on them would not combine colours.
  if (!base.is_raw() || !overlay.is_raw() || !base.palette().empty() || !overlay.palette().empty()) return false;
  // The mask is matched to the overlay, not the base, because both are read with the same sample
  // index. It must be unsigned even when the overlay is signed.
  if (n == 3) {
    const CIP_Header& mask = *headers_[2];
    if (mask.width != overlay.width || mask.height != overlay.height ||
        mask.samples_per_pixel != overlay.samples_per_pixel || mask.bits_per_sample != overlay.bits_per_sample ||
        !mask.is_raw() || mask.data_type() != CIP_DataType_u_integer::instance())
      return false;
  }
  return true;
}

}  // namespace cip
