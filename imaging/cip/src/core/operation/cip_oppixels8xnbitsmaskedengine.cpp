/*
 * Merges overlay and base bit by bit under a mask, one line per execute(), writing into the base
 * line that run_line() has placed in out.
 */
#include "core/operation/cip_oppixels8xnbitsmaskedengine.h"

namespace cip {

template <class OPBin, class DataType>
bool CIP_OpPixels8xNBitsMaskedEngine<OPBin, DataType>::execute() {
  return this->run_line(this->line_index_, this->first_line_, this->last_line_, [this](uint8_t* out) {
    // check_inputs() also accepts two inputs, so the count is checked before buffers_[2] is read.
    if (this->buffers_.size() != 3) return false;
    CIP_SrcBuffer* overlay = this->buffers_[1];
    CIP_SrcBuffer* mask = this->buffers_[2];
    const uint8_t* o = overlay->get(nullptr);
    const uint8_t* k = mask->get(nullptr);
    if (!o || !k) {
      // Gives back whichever line was obtained before failing.
      if (o) overlay->release();
      if (k) mask->release();
      return false;
    }
    const uint64_t first = this->first_sample_;
    for (uint64_t i = first; i <= this->last_sample_; ++i) {
      // Overlay and mask start at their own sample 0: with first = 6, base sample 6 pairs with
      // their sample 0.
      DataType m = this->load(k, i - first), b = this->load(out, i);
      // For 8-bit samples, m = 255 gives the overlay and m = 0 the base. Small types are promoted
      // to int, hence the cast.
      this->store(out, i, static_cast<DataType>((m & this->load(o, i - first)) | (~m & b)));
    }
    bool released = overlay->release();
    return mask->release() && released;
  });
}

#define CIP_OPPIXELS8XN_MASKED(OP, T) template class CIP_OpPixels8xNBitsMaskedEngine<OP, T>;
CIP_OPPIXELS8XN_MASKED_INSTANCES(CIP_OPPIXELS8XN_MASKED)

}  // namespace cip
