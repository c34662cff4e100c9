/*
 * Combines a 1-bit overlay with a 1-bit base, one line per execute(). run_line() has already
 * copied the base line into out when the lambda runs, so just the covered bits need work.
 */
#include "core/operation/cip_oppixels1unmaskedengine.h"

namespace cip {

template <class OPBin>
bool CIP_OpPixels1UnMaskedEngine<OPBin>::execute() {
  return this->run_line(this->line_index_, this->first_line_, this->last_line_, [this](uint8_t* out) {
    CIP_SrcBuffer* overlay = this->buffers_[1];
    if (!overlay->get(this->overlay_line_, nullptr)) return false;
    this->combine(out, nullptr);
    return overlay->release();
  });
}

template class CIP_OpPixels1UnMaskedEngine<CIP_PixelOperator::Overwrite>;
template class CIP_OpPixels1UnMaskedEngine<CIP_PixelOperator::And>;

}  // namespace cip
