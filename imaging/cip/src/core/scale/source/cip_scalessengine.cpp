/*
 * Subsamples by whole factors, copying pixels unchanged. initiate checks the arguments and works
 * out the output size; after that execute produces one output line and skip passes over one. Both
 * derive the wanted source row from produced_ and bring consumed_, the count of source lines
 * already passed, up to it, so they can be called in any mix. Source lines after the last chosen
 * row are not requested.
 */
#include "core/scale/source/cip_scalessengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class T>
bool CIP_ScaleSSEngine<T>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                                    uint64_t x_factor, uint64_t y_factor, uint64_t x_phase, uint64_t y_phase) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleSSEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src, dst)) return false;
  // The lines are later read as arrays of T, so the sample depth must match the size of T exactly.
  if (!src_header->is_raw() || src_header->bits_per_sample != 8 * sizeof(T)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleSSEngine::initiate()");
    return false;
  }
  // A phase inside the image keeps the subtractions below from wrapping and ensures at least one
  // output column and row.
  if (x_factor == 0 || y_factor == 0 || x_phase >= src_header->width || y_phase >= src_header->height) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleSSEngine::initiate()");
    return false;
  }
  // The columns x_phase, x_phase + x_factor, ... inside the image; counted
  // without forming width + x_factor, which could wrap.
  width_ = (src_header->width - x_phase - 1) / x_factor + 1;
  // With height 10, phase 1 and factor 3 this is 8 / 3 + 1 = 3, for rows 1, 4 and 7. A factor
  // larger than the image gives one row.
  height_ = (src_header->height - y_phase - 1) / y_factor + 1;
  header_.width = width_;
  header_.height = height_;
  x_factor_ = x_factor;
  y_factor_ = y_factor;
  x_phase_ = x_phase;
  y_phase_ = y_phase;
  old_height_ = src_header->height;
  samples_ = src_header->samples_per_pixel;
  bool src_ok = src->block_bytes(src_header->line_bytes());
  bool dst_ok = dst->block_bytes(header_.line_bytes());
  return src_ok && dst_ok;
}

template <class T>
bool CIP_ScaleSSEngine<T>::execute() {
  if (produced_ >= height_) return false;
  // Below the last output line's row, which lies inside the image.
  uint64_t row = y_phase_ + y_factor_ * produced_;
  for (; consumed_ < row && consumed_ + 1 < old_height_; ++consumed_)
    if (!src_->skip()) return false;
  const uint8_t* in = src_->get(nullptr);
  if (!in) return false;
  ++consumed_;
  uint8_t* out = dst_->get();
  if (!out) {
    // The source line is already held at this point and has to be given back before failing.
    src_->release();
    return false;
  }
  ++produced_;
  const T* s = reinterpret_cast<const T*>(in);
  T* d = reinterpret_cast<T*>(out);
  // Indexed from the phase: a pointer stepped past the last column could overflow.
  if (samples_ == 1) {
    for (uint64_t i = 0, x = x_phase_; i < width_; ++i, x += x_factor_) d[i] = s[x];
  } else {
    for (uint64_t i = 0; i < width_; ++i) {
      // The pixel index is scaled by samples_ last: phase 1, factor 3 and i = 2 give pixel 7,
      // which is element 21 with three samples.
      const T* p = s + (x_phase_ + i * x_factor_) * samples_;
      for (uint16_t k = 0; k < samples_; ++k) *d++ = p[k];
    }
  }
  bool released_in = src_->release();
  bool released_out = dst_->release(dst_->block_bytes());
  return released_in && released_out;
}

template <class T>
bool CIP_ScaleSSEngine<T>::skip() {
  if (produced_ >= height_) return false;
  uint64_t row = y_phase_ + y_factor_ * produced_;
  // The chosen row is passed too, so the next call starts just behind it.
  for (; consumed_ <= row && consumed_ < old_height_; ++consumed_)
    if (!src_->skip()) return false;
  ++produced_;
  return true;
}

template class CIP_ScaleSSEngine<uint8_t>;
template class CIP_ScaleSSEngine<uint16_t>;
template class CIP_ScaleSSEngine<uint32_t>;
template class CIP_ScaleSSEngine<int8_t>;
template class CIP_ScaleSSEngine<int16_t>;
template class CIP_ScaleSSEngine<int32_t>;
template class CIP_ScaleSSEngine<float>;
template class CIP_ScaleSSEngine<double>;

}  // namespace cip
