/*
 * Produces each output line as a weighted sum of three neighbouring source lines. initiate() sets
 * the sampling step and a window of three line slots; execute() turns the current position into
 * weights, gets its lines through line() and moves on by one step. Positions only grow, so the
 * source is read strictly forwards and lines no output needs are skipped.
 */
#include "core/scale/source/cip_scaleheight2dengine.h"

#include "core/scale/source/cip_israwinteger.h"
#include "core/scale/source/cip_scale2dkernel.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {
const char* const kHeight2DWhere = "CIP_ScaleHeight2DEngine::initiate()";
// Marks a slot that holds no source line yet.
constexpr uint64_t kNone = ~uint64_t{0};
}  // namespace

template <class T, class F>
bool CIP_ScaleHeight2DEngine<T, F>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                             CIP_DstBuffer* dst_buffer, uint64_t height) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_VERSION, kHeight2DWhere, 365);
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (height == 0) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, kHeight2DWhere, 375);
    return false;
  }
  header_.height = height;
  const uint64_t line = src_header->line_bytes();
  if (line == 0 || !src_buffer->block_bytes(line) || !dst_buffer->block_bytes(line)) return false;
  if (!(sizeof(T) == 1 ? is_raw_integer_8bit(src_header) : is_raw_integer_16bit(src_header))) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kHeight2DWhere, 398);
    return false;
  }
  src_height_ = src_header->height;
  dst_height_ = height;
  samples_per_line_ = line / sizeof(T);
  uint64_t window_size;
  if (!cip_mul(line, 3, &window_size)) return false;
  window_ = static_cast<T*>(manager_->allocate(window_size));
  if (!window_) return false;
  for (int i = 0; i < 3; ++i) {
    slot_[i] = window_ + i * samples_per_line_;
    held_[i] = kNone;
  }
  step_ = static_cast<double>(src_height_) / static_cast<double>(height);
  position_ = step_ * 0.5 + 1;
  return true;
}

template <class T, class F>
bool CIP_ScaleHeight2DEngine<T, F>::terminate() {
  if (window_) manager_->deallocate(window_);
  window_ = nullptr;
  return CIP_ProcessEngine::terminate();
}

template <class T, class F>
T* CIP_ScaleHeight2DEngine<T, F>::line(uint64_t s, const T* keep0, const T* keep1) {
  for (int i = 0; i < 3; ++i)
    if (held_[i] == s) return slot_[i];
  // Lines are wanted in order, so s lies ahead: pass over the lines between.
  if (s < lines_taken_) return nullptr;
  for (; lines_taken_ < s; ++lines_taken_)
    if (!src_->skip()) return nullptr;
  // At most two of the three slots are kept, so the search finds one. A line not yet held lies
  // beyond all held ones, so the slot overwritten holds nothing this step still needs.
  int free = 0;
  while (slot_[free] == keep0 || slot_[free] == keep1) ++free;
  if (!src_->get(reinterpret_cast<uint8_t*>(slot_[free]), nullptr) || !src_->release()) return nullptr;
  ++lines_taken_;
  ++lines_read_;
  held_[free] = s;
  return slot_[free];
}

template <class T, class F>
bool CIP_ScaleHeight2DEngine<T, F>::execute() {
  // The count is set back on refusal, so further calls keep answering false.
  if (++lines_produced_ > dst_height_) {
    lines_produced_ = dst_height_;
    return false;
  }
  int32_t w[3];
  uint64_t k = cip_scale_2d_weights(position_, w);
  if (k < 1) k = 1;
  if (k > src_height_) k = src_height_;
  // Padded line j is source line j - 1, the edge lines repeated beyond.
  auto source = [&](uint64_t j) { return j == 0 ? 0 : j - 1 >= src_height_ ? src_height_ - 1 : j - 1; };
  const T* previous = line(source(k - 1), nullptr, nullptr);
  const T* current = previous ? line(source(k), previous, nullptr) : nullptr;
  const T* next = current ? line(source(k + 1), previous, current) : nullptr;
  if (!next) return false;
  uint8_t* block = dst_->get();
  if (!block) return false;
  T* out = reinterpret_cast<T*>(block);
  // The weights have 12 fraction bits and their magnitudes add up to about 1.25 at most, so even
  // 16-bit samples keep the sum within 32 bits.
  for (uint64_t n = 0; n < samples_per_line_; ++n)
    out[n] = cip_scale_2d_sample<T>(w[0] * previous[n] + w[1] * current[n] + w[2] * next[n]);
  position_ += step_;
  return dst_->release(dst_->block_bytes());
}

// The member templates are defined in this source file, so each sample type that CIP_ScaleHeight2D
// builds needs its instantiation here to link.
template class CIP_ScaleHeight2DEngine<char, CIP_FixedRealImpl<int, 12>>;
template class CIP_ScaleHeight2DEngine<unsigned char, CIP_FixedRealImpl<int, 12>>;
template class CIP_ScaleHeight2DEngine<short, CIP_FixedRealImpl<int, 12>>;
template class CIP_ScaleHeight2DEngine<unsigned short, CIP_FixedRealImpl<int, 12>>;

}  // namespace cip
