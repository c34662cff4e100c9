/*
 * Enlarges the height by copying the source line in which an output cell starts and blending in
 * the next one if the cell crosses into it. execute counts the output line, has produce fill the
 * output block, then advances position_. The ring buffer keeps the line read last, which can serve
 * as the upper line of several outputs; src_lines_ tells whether it still has to be read.
 */
#include "core/scale/source/cip_scaleheightppeengine.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "core/scale/source/cip_scaleliblend.h"
#include "core/scale/source/cip_scalennmapping.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_ringbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

typedef CIP_FixedRealImpl<long long, 24> Fixed;

// Every sample of out (the upper line) becomes its blend with next: out with
// weight w, next with 1 - w.
template <class T, bool U>
void blend_line(T* out, const T* next, uint64_t count, double w) {
  for (uint64_t k = 0; k < count; ++k)
    out[k] = cip_scale_li_round<T>(static_cast<double>(next[k]) * (1.0 - w) + static_cast<double>(out[k]) * w, U);
}
// Overload for a raw fixed-point weight; the type of w alone selects between the two.
template <class T, bool U>
void blend_line(T* out, const T* next, uint64_t count, long long w) {
  for (uint64_t k = 0; k < count; ++k) out[k] = cip_scale_li_blend<T>(next[k], out[k], w, U);
}

}  // namespace

template <class T, class R>
bool CIP_ScaleHeightPPEEngine<T, R>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                              CIP_DstBuffer* dst_buffer, uint64_t height) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(this->manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleHeightPPEEngine::initiate()");
    return false;
  }
  if (!CIP_ScaleHeightPPEngine<T, R>::initiate(src_header, src_buffer, dst_buffer, height)) return false;
  this->position_ = 0.0;
  return true;
}

template <class T, class R>
bool CIP_ScaleHeightPPEEngine<T, R>::terminate() {
  return CIP_ScaleHeightPPEngine<T, R>::terminate();
}

template <class T, class R>
bool CIP_ScaleHeightPPEEngine<T, R>::produce(uint8_t* block) {
  const double p = this->position_, r = this->step_;
  const uint64_t f = cip_scale_nn_whole(p), g = cip_scale_nn_whole(p + r);
  for (; this->src_lines_ + 1 <= f; ++this->src_lines_)
    if (!this->ring_buffer_->skip()) return false;
  // When src_lines_ is already f + 1 the ring holds line f from an earlier output, and another
  // fill would replace it.
  if (this->src_lines_ <= f) {
    if (!this->ring_buffer_->fill()) return false;
    ++this->src_lines_;
  }
  const uint64_t count = this->line_values_;
  // Must precede the next fill, which overwrites the ring's only line.
  std::memcpy(block, this->ring_buffer_->lines()[0], count * sizeof(T));
  // The last output line is a copy of its source line.
  if (f < g && p + r != std::floor(p + r) && this->dst_lines_ < this->new_height_) {
    if (!this->ring_buffer_->fill()) return false;
    ++this->src_lines_;
    // Share of the cell lying in the upper line. Three lines to four give step_ 0.75; the second
    // cell runs from 0.75 to 1.5, so w is 0.25 / 0.75, a third, and a sample 30 above a 90 becomes
    // 70.
    const double w = (std::ceil(p) - p) / r;
    T* out = reinterpret_cast<T*>(block);
    const T* next = reinterpret_cast<const T*>(this->ring_buffer_->lines()[0]);
    if constexpr (std::is_same_v<R, double>) {
      if (this->is_unsigned_)
        blend_line<T, true>(out, next, count, w);
      else
        blend_line<T, false>(out, next, count, w);
    } else {
      const long long raw = Fixed::rounded(w).raw();
      if (this->is_unsigned_)
        blend_line<T, true>(out, next, count, raw);
      else
        blend_line<T, false>(out, next, count, raw);
    }
  }
  return true;
}

template <class T, class R>
bool CIP_ScaleHeightPPEEngine<T, R>::execute() {
  if (this->dst_lines_ >= this->new_height_) return false;
  // Counted before produce, whose last-line test compares the raised dst_lines_ with new_height_.
  ++this->dst_lines_;
  uint8_t* block = this->dst_->get();
  if (!block) return false;
  bool produced = produce(block);
  this->position_ += this->step_;
  bool released = this->dst_->release(produced ? this->line_bytes_ : 0);
  return produced && released;
}

template <class T, class R>
bool CIP_ScaleHeightPPEEngine<T, R>::skip() {
  if (this->dst_lines_ >= this->new_height_) return false;
  ++this->dst_lines_;
  // Line f itself is not passed over, because the next output may start in it too.
  const uint64_t f = cip_scale_nn_whole(this->position_);
  for (; this->src_lines_ + 1 <= f; ++this->src_lines_)
    if (!this->ring_buffer_->skip()) return false;
  this->position_ += this->step_;
  return true;
}

// The member definitions live here, so a new pair of T and R needs a line here and its extern twin
// in the header.
template class CIP_ScaleHeightPPEEngine<unsigned char, double>;
template class CIP_ScaleHeightPPEEngine<unsigned char, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleHeightPPEEngine<unsigned short, double>;
template class CIP_ScaleHeightPPEEngine<unsigned short, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleHeightPPEEngine<char, double>;
template class CIP_ScaleHeightPPEEngine<char, CIP_FixedRealImpl<long long, 24>>;
template class CIP_ScaleHeightPPEEngine<short, double>;
template class CIP_ScaleHeightPPEEngine<short, CIP_FixedRealImpl<long long, 24>>;

}  // namespace cip
