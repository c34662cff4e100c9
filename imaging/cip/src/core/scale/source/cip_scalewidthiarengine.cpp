/*
 * Shrinks a line by averaging runs of whole pixels. initiate() checks that the samples have the
 * size of T and derives the factor and its shift; execute() then takes one source and one output
 * block, sums factor_ samples per channel in the wide type A, writes the means and releases both
 * blocks.
 */
#include "core/scale/source/cip_scalewidthiarengine.h"

#include "core/scale/source/cip_israwinteger.h"
#include "core/scale/source/cip_scaleiarmath.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class T, class A>
bool CIP_ScaleWidthIAREngine<T, A>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                             CIP_DstBuffer* dst_buffer, uint64_t width) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleWidthIAREngine::initiate()");
    return false;
  }
  if (!CIP_ScaleWidthEngine::initiate(src_header, src_buffer, dst_buffer, width)) return false;
  if (!(sizeof(T) == 1 ? is_raw_integer_8bit(src_header) : is_raw_integer_16bit(src_header))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleWidthIAREngine::initiate()");
    return false;
  }
  // Whole division: 10 pixels to 3 gives factor 3, so 9 source pixels are averaged and the tenth
  // is not read.
  factor_ = old_width_ / new_width_;
  // A wider output has no whole blocks to average.
  if (factor_ == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthIAREngine::initiate()");
    return false;
  }
  shift_ = cip_iar_shift(factor_);
  return true;
}

template <class T, class A>
bool CIP_ScaleWidthIAREngine<T, A>::execute() {
  const uint8_t* in_bytes;
  uint8_t* out_bytes;
  if (!take_blocks(in_bytes, out_bytes)) return false;
  const T* in = reinterpret_cast<const T*>(in_bytes);
  T* out = reinterpret_cast<T*>(out_bytes);
  const uint64_t n = samples_per_pixel_, f = factor_, shift = shift_;
  // With one sample per pixel the source is read straight through, so in runs on from one output
  // pixel to the next.
  if (n == 1) {
    for (uint64_t i = 0; i < new_width_; ++i) {
      A sum = 0;
      for (uint64_t k = 0; k < f; ++k) sum += static_cast<A>(*in++);
      out[i] = static_cast<T>(cip_iar_mean(sum, f, shift));
    }
  } else {
    // Samples are interleaved, so a channel is summed in steps of n: with factor 2 and 3 samples,
    // block is 6 and channel 1 adds in[1] and in[4].
    const uint64_t block = f * n;
    for (uint64_t i = 0; i < new_width_; ++i, in += block)
      for (uint64_t c = 0; c < n; ++c) {
        A sum = 0;
        for (uint64_t k = c; k < block; k += n) sum += static_cast<A>(in[k]);
        *out++ = static_cast<T>(cip_iar_mean(sum, f, shift));
      }
  }
  bool src_ok = src_->release();
  bool dst_ok = dst_->release(dst_line_bytes_);
  return src_ok && dst_ok;
}

template class CIP_ScaleWidthIAREngine<char, long long>;
template class CIP_ScaleWidthIAREngine<unsigned char, unsigned long long>;
template class CIP_ScaleWidthIAREngine<short, long long>;
template class CIP_ScaleWidthIAREngine<unsigned short, unsigned long long>;

}  // namespace cip
