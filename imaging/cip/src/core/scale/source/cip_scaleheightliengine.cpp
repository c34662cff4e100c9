/*
 * Scales the height by blending two neighbouring source lines for each output line. initiate
 * builds a three-line window over the source; execute moves it forward to the lines around
 * position_, blends the two that enclose it, and steps on. skip steps on without blending, and
 * both share position_, src_lines_ and dst_lines_. terminate destroys the window before the base
 * class ends.
 */
#include "core/scale/source/cip_scaleheightliengine.h"

#include <type_traits>

#include "core/scale/source/cip_israwinteger.h"
#include "core/scale/source/cip_scaleliblend.h"
#include "core/scale/source/cip_scalelivector.h"
#include "core/scale/source/cip_scalennmapping.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_ringbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

typedef CIP_FixedRealImpl<long long, 24> Fixed;

// U carries the signedness as a constant, so the caller chooses once per line. f is the share of
// the lower line, as a double or a raw fixed-point weight.
template <class T, bool U, class W>
void blend_lines(const T* upper, const T* lower, T* out, uint64_t count, W f) {
  for (uint64_t i = 0; i < count; ++i) out[i] = cip_scale_li_blend<T>(upper[i], lower[i], f, U);
}

}  // namespace

template <class T, class R>
bool CIP_ScaleHeightLIEngine<T, R>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                             CIP_DstBuffer* dst_buffer, uint64_t height) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleHeightLIEngine::initiate()");
    return false;
  }
  if (!CIP_ScaleHeightEngine::initiate(src_header, src_buffer, dst_buffer, height)) return false;
  if (!(sizeof(T) == 1 ? is_raw_integer_8bit(src_header) : is_raw_integer_16bit(src_header))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleHeightLIEngine::initiate()");
    return false;
  }
  // Whole samples of a size the line bytes already hold.
  line_values_ = line_bytes_ / sizeof(T);
  position_ = (step_ + 1) * 0.5;
  ring_buffer_ =
      manager_->create_initiated<CIP_RingBufferOutlineCopy>(src_buffer, src_header, CIP_KernelAttr(1, 3, 0, 1));
  if (!ring_buffer_) return false;
  is_unsigned_ = src_header->data_type() == CIP_DataType_u_integer::instance();
  return true;
}

template <class T, class R>
bool CIP_ScaleHeightLIEngine<T, R>::terminate() {
  // Both results are gathered before returning, so a failure to destroy the window does not keep
  // the base terminate from running.
  bool ring_ok = cip_destroy(ring_buffer_);
  ring_buffer_ = nullptr;
  bool ok = CIP_ScaleHeightEngine::terminate();
  return ring_ok && ok;
}

template <class T, class R>
bool CIP_ScaleHeightLIEngine<T, R>::execute() {
  if (++dst_lines_ > new_height_) {
    dst_lines_ = new_height_;
    return false;
  }
  // The window ends with source line target (lines target - 2 to target).
  const uint64_t target = cip_scale_nn_whole(position_ + 0.5);
  for (; src_lines_ + 1 < target; ++src_lines_)
    if (!ring_buffer_->skip()) return false;
  // After the skips at most one line is left, so this loop runs once or not at all; when
  // enlarging, the window may already be in place.
  for (; src_lines_ < target; ++src_lines_)
    if (!ring_buffer_->fill()) return false;
  uint8_t* block = dst_->get();
  if (!block) return false;
  const uint64_t t = cip_scale_nn_whole(position_);
  // t is target or target - 1: the upper line t - 1 is row 1 or row 0.
  const uint64_t upper = t < target ? 0 : 1;
  const T* up = reinterpret_cast<const T*>(ring_buffer_->lines()[upper]);
  const T* low = reinterpret_cast<const T*>(ring_buffer_->lines()[upper + 1]);
  const double f = position_ - static_cast<double>(t);
  T* out = reinterpret_cast<T*>(block);
  if constexpr (std::is_same_v<R, double>) {
    if (is_unsigned_)
      blend_lines<T, true>(up, low, out, line_values_, f);
    else
      blend_lines<T, false>(up, low, out, line_values_, f);
  } else {
    // With 24 fraction bits a share of 0.5 becomes 8388608; f is below 1, so the weight fits in 32
    // bits.
    const long long weight = Fixed::rounded(f).raw();
    uint64_t done = 0;
    if constexpr (std::is_same_v<T, unsigned char>) {
      // The helper returns how many leading samples it has done, and the plain loop finishes the
      // rest. In the signed case done stays 0.
      if (is_unsigned_) done = cip_scale_li_height_u8(up, low, out, line_values_, static_cast<uint32_t>(weight));
    }
    if (is_unsigned_)
      blend_lines<T, true>(up + done, low + done, out + done, line_values_ - done, weight);
    else
      blend_lines<T, false>(up, low, out, line_values_, weight);
  }
  position_ += step_;
  return dst_->release(line_bytes_);
}

template <class T, class R>
bool CIP_ScaleHeightLIEngine<T, R>::skip() {
  if (++dst_lines_ > new_height_) {
    dst_lines_ = new_height_;
    return false;
  }
  // position_ moves before the lines are dropped, so target belongs to the next output line.
  position_ += step_;
  // The last line the next output line needs is left for execute to read.
  const uint64_t target = cip_scale_nn_whole(position_ + 0.5);
  for (; src_lines_ + 1 < target; ++src_lines_)
    if (!ring_buffer_->skip()) return false;
  return true;
}

template class CIP_ScaleHeightLIEngine<unsigned char, double>;
template class CIP_ScaleHeightLIEngine<unsigned char, Fixed>;
template class CIP_ScaleHeightLIEngine<unsigned short, double>;
template class CIP_ScaleHeightLIEngine<unsigned short, Fixed>;
template class CIP_ScaleHeightLIEngine<char, double>;
template class CIP_ScaleHeightLIEngine<char, Fixed>;
template class CIP_ScaleHeightLIEngine<short, double>;
template class CIP_ScaleHeightLIEngine<short, Fixed>;

}  // namespace cip
