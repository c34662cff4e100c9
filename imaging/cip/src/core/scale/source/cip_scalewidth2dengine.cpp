/*
 * Resamples the width of integer lines with three weighted taps per output sample. initiate
 * computes the tap offset and weights for each output pixel once. execute reads a source line into
 * a work line that has one extra pixel at either end, fills those with copies of the edge pixels
 * and runs the table over it. The height is unchanged, so one source line gives one output line.
 * terminate frees both the table and the work line.
 */
#include "core/scale/source/cip_scalewidth2dengine.h"

#include "core/scale/source/cip_israwinteger.h"
#include "core/scale/source/cip_scale2dkernel.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

const char* const kWhere = "CIP_ScaleWidth2DEngine::initiate()";

// A nonzero S fixes the sample count at compile time, so the inner loop has a constant length; 0
// takes the count from samples.
template <class T, class E, uint64_t S>
void scale_line(const T* work, const E* table, T* out, uint64_t width, uint64_t samples) {
  const uint64_t s = S ? S : samples;
  for (uint64_t i = 0; i < width; ++i, out += s) {
    const E& e = table[i];
    // The taps are whole pixels apart: the same channel of the left, centre and right pixel lies
    // at c, s + c and 2 * s + c.
    const T* x = work + e.offset;
    for (uint64_t c = 0; c < s; ++c) {
      const int32_t sum = e.left * x[c] + e.centre * x[s + c] + e.right * x[2 * s + c];
      out[c] = cip_scale_2d_sample<T>(sum);
    }
  }
}

}  // namespace

template <class T, class F>
bool CIP_ScaleWidth2DEngine<T, F>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                            CIP_DstBuffer* dst_buffer, uint64_t width) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_VERSION, kWhere, 390);
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (width == 0) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere, 400);
    return false;
  }
  header_.width = width;
  const uint64_t in_line = src_header->line_bytes(), out_line = header_.line_bytes();
  if (in_line == 0 || out_line == 0 || !src_buffer->block_bytes(in_line) || !dst_buffer->block_bytes(out_line))
    return false;
  if (!(sizeof(T) == 1 ? is_raw_integer_8bit(src_header) : is_raw_integer_16bit(src_header))) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere, 423);
    return false;
  }
  src_width_ = src_header->width;
  dst_width_ = width;
  samples_ = src_header->samples_per_pixel;
  uint64_t work_values, work_size, table_size;
  // Two pixels are added for the padding. Each step is checked for overflow, since a wrapped size
  // would allocate too little for the loops that fill it.
  if (!cip_add(src_width_, 2, &work_values) || !cip_mul(work_values, samples_, &work_values) ||
      !cip_mul(work_values, sizeof(T), &work_size) || !cip_mul(width, sizeof(Entry), &table_size)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere, 400);
    return false;
  }
  work_ = static_cast<T*>(manager_->allocate(work_size));
  if (!work_) return false;
  // If this allocation fails, work_ stays set and terminate frees it.
  table_ = static_cast<Entry*>(manager_->allocate(table_size));
  if (!table_) return false;
  const double step = static_cast<double>(src_width_) / static_cast<double>(width);
  // The added 1 accounts for the padding pixel in front: source pixel 0 is pixel 1 of the work
  // line. For 4 pixels reduced to 2 the step is 2 and e is 2, then 4.
  double e = step * 0.5 + 1;
  for (uint64_t i = 0; i < width; ++i, e += step) {
    int32_t w[3];
    uint64_t k = cip_scale_2d_weights(e, w);
    // The centre tap stays on the line even where the sum drifted.
    if (k < 1) k = 1;
    // With k from 1 to src_width_, the taps k - 1 to k + 1 stay within the src_width_ + 2 pixels
    // of the work line.
    if (k > src_width_) k = src_width_;
    table_[i] = Entry{(k - 1) * samples_, w[0], w[1], w[2]};
  }
  return true;
}

template <class T, class F>
bool CIP_ScaleWidth2DEngine<T, F>::terminate() {
  if (table_) manager_->deallocate(table_);
  table_ = nullptr;
  if (work_) manager_->deallocate(work_);
  work_ = nullptr;
  return CIP_ProcessEngine::terminate();
}

template <class T, class F>
bool CIP_ScaleWidth2DEngine<T, F>::execute() {
  const uint64_t s = samples_;
  // The line is read in behind the left padding pixel, so the edges can be filled without moving
  // it.
  if (!src_->get(reinterpret_cast<uint8_t*>(work_ + s), nullptr)) return false;
  for (uint64_t c = 0; c < s; ++c) {
    // For 4 one-sample pixels, element 0 copies element 1 and element 5 copies element 4.
    work_[c] = work_[s + c];
    work_[(src_width_ + 1) * s + c] = work_[src_width_ * s + c];
  }
  uint8_t* block = dst_->get();
  if (!block) return false;
  T* out = reinterpret_cast<T*>(block);
  switch (s) {
    case 1:
      scale_line<T, Entry, 1>(work_, table_, out, dst_width_, s);
      break;
    case 3:
      scale_line<T, Entry, 3>(work_, table_, out, dst_width_, s);
      break;
    case 4:
      scale_line<T, Entry, 4>(work_, table_, out, dst_width_, s);
      break;
    default:
      scale_line<T, Entry, 0>(work_, table_, out, dst_width_, s);
  }
  const bool released = src_->release();
  // The output release stands first in the expression, so it runs even when the source release
  // failed.
  return dst_->release(dst_->block_bytes()) && released;
}

template class CIP_ScaleWidth2DEngine<char, CIP_FixedRealImpl<int, 12>>;
template class CIP_ScaleWidth2DEngine<unsigned char, CIP_FixedRealImpl<int, 12>>;
template class CIP_ScaleWidth2DEngine<short, CIP_FixedRealImpl<int, 12>>;
template class CIP_ScaleWidth2DEngine<unsigned short, CIP_FixedRealImpl<int, 12>>;

}  // namespace cip
