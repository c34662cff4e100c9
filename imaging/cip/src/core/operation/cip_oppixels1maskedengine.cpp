/*
 * Overlays a 1-bit image on a 1-bit base through a mask, one line per execute() call. initiate()
 * sets up the base class first and then allocates the mask line, which execute() refills for each
 * covered line; terminate() frees it before the base class winds down.
 */
#include "core/operation/cip_oppixels1maskedengine.h"

#include "framework/manager/cip_manager.h"

namespace cip {

template <class OPBin>
bool CIP_OpPixels1MaskedEngine<OPBin>::initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                                                const CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                                                CIP_DstBuffer* dst_buffer, uint64_t x, uint64_t y) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_VERSION, "CIP_OpPixels1Engine::initiate()");
    return false;
  }
  if (!CIP_OpPixels1Engine<OPBin>::initiate(src_headers, src_buffers, dst_buffer, x, y)) return false;
  // The engine takes exactly base, overlay and mask.
  if (this->headers_.size() != 3) {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_OpPixels1Engine::initiate()");
    return false;
  }
  // Sized from the mask's own header, so it must follow the count check that proves headers_[2]
  // exists.
  mask_line_ = static_cast<uint8_t*>(this->manager_->allocate(this->headers_[2]->line_bytes()));
  return mask_line_ != nullptr;
}

template <class OPBin>
bool CIP_OpPixels1MaskedEngine<OPBin>::terminate() {
  // The pointer is null if initiate() failed early; clearing it keeps a second call from freeing
  // twice.
  if (mask_line_) this->manager_->deallocate(mask_line_);
  mask_line_ = nullptr;
  return CIP_OpPixels1Engine<OPBin>::terminate();
}

template <class OPBin>
bool CIP_OpPixels1MaskedEngine<OPBin>::execute() {
  return this->run_line(this->line_index_, this->first_line_, this->last_line_, [this](uint8_t* out) {
    CIP_SrcBuffer* overlay = this->buffers_[1];
    CIP_SrcBuffer* mask = this->buffers_[2];
    if (!overlay->get(this->overlay_line_, nullptr)) return false;
    if (!mask->get(mask_line_, nullptr)) {
      overlay->release();
      return false;
    }
    this->combine(out, mask_line_);
    // Stored first so that the mask is released even when the overlay's release fails.
    bool released = overlay->release();
    return mask->release() && released;
  });
}

template class CIP_OpPixels1MaskedEngine<CIP_PixelOperator::Overwrite>;

}  // namespace cip
