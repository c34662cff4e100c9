/*
 * Averages runs of factor_ consecutive source lines into single output lines. initiate derives the
 * factor and allocates one wide sum per sample; execute lets gather read lines through the output
 * block and add them up, and skip drops the same number of source lines. terminate frees the sums.
 */
#include "core/scale/source/cip_scaleheightiarengine.h"

#include "core/scale/source/cip_israwinteger.h"
#include "core/scale/source/cip_scaleiarmath.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class T, class A>
bool CIP_ScaleHeightIAREngine<T, A>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                              CIP_DstBuffer* dst_buffer, uint64_t height) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleHeightIAREngine::initiate()");
    return false;
  }
  if (!CIP_ScaleHeightEngine::initiate(src_header, src_buffer, dst_buffer, height)) return false;
  if (!(sizeof(T) == 1 ? is_raw_integer_8bit(src_header) : is_raw_integer_16bit(src_header))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleHeightIAREngine::initiate()");
    return false;
  }
  // The division rounds down, so ten lines to three give a factor of 3 and the tenth line is never
  // read.
  factor_ = old_height_ / new_height_;
  // A taller output has no whole blocks to average.
  if (factor_ == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightIAREngine::initiate()");
    return false;
  }
  shift_ = cip_iar_shift(factor_);
  uint64_t bytes = 0;
  if (!cip_mul(src_header->samples_per_pixel, src_header->width, &line_values_) ||
      !cip_mul(line_values_, sizeof(A), &bytes)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightIAREngine::initiate()");
    return false;
  }
  sums_ = static_cast<A*>(manager_->allocate(bytes));
  return sums_ != nullptr;
}

template <class T, class A>
bool CIP_ScaleHeightIAREngine<T, A>::terminate() {
  if (sums_) manager_->deallocate(sums_);
  // Cleared so that a second terminate does not free the sums again.
  sums_ = nullptr;
  return CIP_ScaleHeightEngine::terminate();
}

// Reads the factor source lines of one output line through out and leaves
// their means there.
template <class T, class A>
bool CIP_ScaleHeightIAREngine<T, A>::gather(T* out) {
  uint8_t* landing = reinterpret_cast<uint8_t*>(out);
  const uint64_t count = line_values_;
  for (uint64_t k = 0; k < factor_; ++k) {
    // Each get overwrites the line before it in out, so its samples must be in sums_ before the
    // next round.
    if (!src_->get(landing, nullptr)) return false;
    src_->release();
    // The first line is assigned, not added, which drops the sums of the previous output line
    // without a clearing pass.
    if (k == 0) {
      for (uint64_t v = 0; v < count; ++v) sums_[v] = static_cast<A>(out[v]);
    } else {
      for (uint64_t v = 0; v < count; ++v) sums_[v] += static_cast<A>(out[v]);
    }
  }
  // Samples 1, 2, 3 and 4 over four lines sum to 10, and the mean of 2.5 becomes 3.
  for (uint64_t v = 0; v < count; ++v) out[v] = static_cast<T>(cip_iar_mean(sums_[v], factor_, shift_));
  return true;
}

template <class T, class A>
bool CIP_ScaleHeightIAREngine<T, A>::execute() {
  if (dst_lines_ >= new_height_) return false;
  ++dst_lines_;
  uint8_t* block = dst_->get();
  if (!block) return false;
  bool gathered = gather(reinterpret_cast<T*>(block));
  bool released = dst_->release(gathered ? line_bytes_ : 0);
  return gathered && released;
}

template <class T, class A>
bool CIP_ScaleHeightIAREngine<T, A>::skip() {
  if (dst_lines_ >= new_height_) return false;
  ++dst_lines_;
  // A full set of lines is dropped to keep the next output line on its own source lines.
  for (uint64_t k = 0; k < factor_; ++k)
    if (!src_->skip()) return false;
  return true;
}

template class CIP_ScaleHeightIAREngine<char, long long>;
template class CIP_ScaleHeightIAREngine<unsigned char, unsigned long long>;
template class CIP_ScaleHeightIAREngine<short, long long>;
template class CIP_ScaleHeightIAREngine<unsigned short, unsigned long long>;

}  // namespace cip
