/*
 * Reduces both sides by blending, for each output pixel, the four source pixels around its centre.
 * initiate() works out the column offsets and fractions once, while execute() and skip() move a
 * running line position forward by step_y_. Lines then take one of two routes: a two-line ring
 * buffer, or, for one-sample 8-bit unsigned fixed point with vector support, source lines blended
 * across once and kept for the next output line. When both ratios are even whole numbers, the
 * blend becomes a plain mean of four samples on the ring buffer route.
 */
#include "core/scale/source/cip_scaleshrinkliengine.h"

#include <algorithm>
#include <cstdint>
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

// Raw values count steps of 2^-24, so kOne is 1.0 and a raw 4194304 is 0.25.
typedef CIP_FixedRealImpl<long long, 24> Fixed;
constexpr long long kOne = Fixed::kOne;

// One sample per pixel: the bilinear form with three multiplications.
template <class T, bool U>
T bilinear1(long long tl, long long tr, long long bl, long long br, double fx, double fy) {
  // With tl 10, tr 20, bl 30, br 60 and both fractions 0.5: (20 * 0.5 + 20) * 0.5 + (10 * 0.5 +
  // 10) = 30.
  double v = ((static_cast<double>((br - bl) - (tr - tl)) * fx + static_cast<double>(bl - tl)) * fy) +
             (static_cast<double>(tr - tl) * fx + static_cast<double>(tl));
  return cip_scale_li_round<T>(v, U);
}

template <class T, bool U>
T bilinear1(long long tl, long long tr, long long bl, long long br, Fixed fx, Fixed fy) {
  // c is the vertical difference at column fx, in fixed point. The top line's part is a sample
  // difference times a raw fraction and stays exact; c * fy multiplies two fixed values and has to
  // be scaled back.
  Fixed c = fx * ((br - bl) - (tr - tl)) + Fixed::from_raw((bl - tl) * kOne);
  long long v = tl * kOne + (tr - tl) * fx.raw() + (c * fy).raw();
  return cip_scale_li_round<T>(v, U);
}

// The four weights of a pixel, shared by its samples.
struct Weights {
  double tl, tr, bl, br;
};
struct FixedWeights {
  long long tl, tr, bl, br;
};

// The weights add up to 1. For fx 0.25 and fy 0.5, a is 0.125 and the weights are 0.375, 0.125,
// 0.375 and 0.125.
inline Weights weights(double fx, double fy) {
  double a = fx * fy;
  return {(a + 1) - (fx + fy), fx - a, fy - a, a};
}

// Since a is rounded once and then added and subtracted, it cancels out: the weights sum to
// exactly kOne and an area of equal samples keeps its value.
inline FixedWeights weights(Fixed fx, Fixed fy) {
  long long a = (fx * fy).raw();
  return {a - fx.raw() - fy.raw() + kOne, fx.raw() - a, fy.raw() - a, a};
}

template <class T, bool U>
T bilinear(long long tl, long long tr, long long bl, long long br, const Weights& w) {
  double v = (static_cast<double>(br) * w.br + static_cast<double>(bl) * w.bl) +
             (static_cast<double>(tr) * w.tr + static_cast<double>(tl) * w.tl);
  return cip_scale_li_round<T>(v, U);
}

// Integer samples times raw weights give a raw sum without a shift, so the only rounding left is
// the last one.
template <class T, bool U>
T bilinear(long long tl, long long tr, long long bl, long long br, const FixedWeights& w) {
  return cip_scale_li_round<T>(tl * w.tl + tr * w.tr + bl * w.bl + br * w.br, U);
}

// Offsets count samples, not pixels, so adding s reaches the same sample of the right neighbour.
// Each offset must leave a whole pixel to its right inside the line.
template <class T, class R, bool U>
void bilinear_line(const T* top, const T* bottom, T* out, const uint64_t* offsets, const R* fractions,
                   uint64_t width, uint64_t s, R fy) {
  if (s == 1) {
    for (uint64_t j = 0; j < width; ++j) {
      const uint64_t o = offsets[j];
      out[j] = bilinear1<T, U>(top[o], top[o + 1], bottom[o], bottom[o + 1], fractions[j], fy);
    }
    return;
  }
  for (uint64_t j = 0; j < width; ++j, out += s) {
    // One set of weights serves all samples of the pixel, which saves the products of fractions
    // for each further sample.
    const auto w = weights(fractions[j], fy);
    const T* t = top + offsets[j];
    const T* b = bottom + offsets[j];
    for (uint64_t c = 0; c < s; ++c) out[c] = bilinear<T, U>(t[c], t[c + s], b[c], b[c + s], w);
  }
}

// The rounded mean of four samples, halves away from zero.
template <class T, bool U>
void mean_line(const T* top, const T* bottom, T* out, uint64_t width, uint64_t s, uint64_t kx) {
  // With kx 4 the first centre is 4 * 0.5 - 0.5 = 1.5, so the left neighbour is pixel 4 / 2 - 1 =
  // 1 and the next one is 4 pixels on.
  for (uint64_t j = 0, o = (kx / 2 - 1) * s; j < width; ++j, o += kx * s)
    for (uint64_t c = 0; c < s; ++c) {
      const uint64_t p = o + c;
      long long sum = static_cast<long long>(top[p]) + top[p + s] + bottom[p] + bottom[p + s];
      // The shift rounds down, so negative sums add 1 instead of 2 to send halves away from zero:
      // 6 gives 8 >> 2 = 2, and -6 gives -5 >> 2 = -2.
      out[j * s + c] = static_cast<T>(U || sum > 0 ? (sum + 2) >> 2 : (sum + 1) >> 2);
    }
}

}  // namespace

template <class T, class R>
bool CIP_ScaleShrinkLIEngine<T, R>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                             CIP_DstBuffer* dst_buffer, uint64_t width, uint64_t height) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleShrinkLIEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (!(sizeof(T) == 1 ? is_raw_integer_8bit(src_header) : is_raw_integer_16bit(src_header))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleShrinkLIEngine::initiate()");
    return false;
  }
  const uint64_t old_width = src_header->width, old_height = src_header->height;
  // Only reductions: a kept side would blend with a neighbour past the line's
  // end, an enlarged one would sample before its first pixel.
  if (width == 0 || height == 0 || width >= old_width || height >= old_height) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleShrinkLIEngine::initiate()");
    return false;
  }
  header_.width = width;
  header_.height = height;
  new_height_ = height;
  new_width_ = width;
  samples_per_pixel_ = src_header->samples_per_pixel;
  // step_y_ is the number of source lines per output line, and position_ the centre of the next
  // output line in source line numbers. For 9 lines to 4 the step is 2.25 and the centres are
  // 0.625, 2.875, 5.125 and 7.375.
  step_y_ = static_cast<double>(old_height) / static_cast<double>(height);
  position_ = step_y_ * 0.5 - 0.5;
  // width is below the input width, whose line size did not overflow.
  offsets_ = static_cast<uint64_t*>(manager_->allocate(width * sizeof(uint64_t)));
  if (!offsets_) return false;
  fractions_ = static_cast<R*>(manager_->allocate(width * sizeof(R)));
  if (!fractions_) return false;
  // The column positions below grow by rx itself; step_x_ serves only the tests for a whole
  // factor.
  const double rx = static_cast<double>(old_width) / static_cast<double>(width);
  if constexpr (std::is_same_v<R, double>)
    step_x_ = rx;
  else
    step_x_ = Fixed(rx).to_double();
  // rx is above 1, so the first centre is above 0 and the cut to a whole number is a floor. For 10
  // columns to 4 the centres 0.75, 3.25, 5.75 and 8.25 give left neighbours 0, 3, 5 and 8 with
  // fractions 0.75, 0.25, 0.75 and 0.25.
  double g = rx * 0.5 - 0.5;
  for (uint64_t j = 0; j < width; ++j, g += rx) {
    uint64_t t = cip_scale_nn_whole(g);
    R f;
    if constexpr (std::is_same_v<R, double>)
      f = g - static_cast<double>(t);
    else
      f = Fixed::rounded(g) - Fixed::from_integer(t);
    // The right neighbour stays inside the line however far the sums drift.
    if (t > old_width - 2) {
      // old_width is at least 2 here, because width is at least 1 and smaller. Full weight on the
      // right neighbour then yields the last source pixel.
      t = old_width - 2;
      f = R(1.0);
    }
    offsets_[j] = t * samples_per_pixel_;
    fractions_[j] = f;
  }
  is_unsigned_ = src_header->data_type() == CIP_DataType_u_integer::instance();
  if constexpr (std::is_same_v<T, unsigned char> && !std::is_same_v<R, double>) {
    // With one sample per pixel an offset is a column number, so the width limit makes it fit in
    // 32 bits; a raw fraction, at most 2^24, fits too.
    if (is_unsigned_ && samples_per_pixel_ == 1 && old_width < UINT32_MAX && cip_scale_li_vector()) {
      auto* offsets = static_cast<uint32_t*>(manager_->allocate(width * sizeof(uint32_t)));
      fractions32_ = static_cast<uint32_t*>(manager_->allocate(width * sizeof(uint32_t)));
      group_base_ = static_cast<uint32_t*>(manager_->allocate((width / 8 + 1) * sizeof(uint32_t)));
      group_masks_ = static_cast<uint8_t*>(manager_->allocate((width / 8 + 1) * 16));
      if (offsets && fractions32_ && group_base_ && group_masks_) {
        for (uint64_t j = 0; j < width; ++j) {
          offsets[j] = static_cast<uint32_t>(offsets_[j]);
          fractions32_[j] = static_cast<uint32_t>(fractions_[j].raw());
        }
        // A result of 0 groups leaves all columns to the scalar loops.
        vector_groups_ = cip_scale_li_groups(offsets, width, old_width, group_base_, group_masks_);
      }
      // The narrow offsets are needed only to build the groups and are freed on success and
      // failure alike; the other arrays are members, which terminate() frees.
      if (offsets) manager_->deallocate(offsets);
      if (!offsets || !fractions32_ || !group_base_ || !group_masks_) return false;
      const uint32_t ky = cip_scale_nearest_factor(step_y_), kx = cip_scale_nearest_factor(step_x_);
      // Even whole factors put each centre midway between two pixels: a factor of 4 gives 1.5, 5.5
      // and so on. execute() then takes the mean of four samples from the ring buffer, so no
      // blended lines are kept.
      const bool mean = cip_scale_is_whole(step_y_, ky) && cip_scale_is_whole(step_x_, kx) && ky % 2 == 0 && kx % 2 == 0;
      if (vector_groups_ && !mean) {
        lines_across_ = true;
        for (uint32_t*& line : across_) {
          line = static_cast<uint32_t*>(manager_->allocate(width * sizeof(uint32_t)));
          if (!line) return false;
        }
      }
    }
  }
  src_height_ = old_height;
  src_line_bytes_ = src_header->line_bytes();
  // The kept-line route reads src_ itself, so the source must not also be read through a ring
  // buffer.
  if (!lines_across_) {
    ring_buffer_ =
        manager_->create_initiated<CIP_RingBufferOutlineCopy>(src_buffer, src_header, CIP_KernelAttr(1, 2, 0, 0));
    if (!ring_buffer_) return false;
  }
  dst_line_bytes_ = header_.line_bytes();
  bool src_ok = src_buffer->block_bytes(src_header->line_bytes());
  bool dst_ok = dst_buffer->block_bytes(dst_line_bytes_);
  return src_ok && dst_ok;
}

template <class T, class R>
bool CIP_ScaleShrinkLIEngine<T, R>::terminate() {
  // Each pointer is tested, so this also clears up after an initiate() that stopped halfway.
  if (offsets_) manager_->deallocate(offsets_);
  if (fractions_) manager_->deallocate(fractions_);
  if (fractions32_) manager_->deallocate(fractions32_);
  if (group_base_) manager_->deallocate(group_base_);
  if (group_masks_) manager_->deallocate(group_masks_);
  for (uint32_t*& line : across_) {
    if (line) manager_->deallocate(line);
    line = nullptr;
  }
  fractions32_ = group_base_ = nullptr;
  group_masks_ = nullptr;
  offsets_ = nullptr;
  fractions_ = nullptr;
  // The result is held back so that the base class is terminated even when the ring buffer reports
  // failure.
  bool ring_ok = cip_destroy(ring_buffer_);
  ring_buffer_ = nullptr;
  bool ok = CIP_ProcessEngine::terminate();
  return ring_ok && ok;
}

// Source line row (the last for rows past it) blended across into the kept
// line that is not keep, read forward from the source, or the one already held.
template <class T, class R>
const uint32_t* CIP_ScaleShrinkLIEngine<T, R>::line_across(uint64_t row, const uint32_t* keep) {
  // If a drifting position runs past the end, upper and lower become the same last line, and
  // blending it with itself leaves it unchanged.
  row = std::min(row, src_height_ - 1);
  // Neighbouring output lines often share a source line: 5 lines to 4 need rows 0 and 1, then 1
  // and 2, so row 1 is found here. The starting value UINT64_MAX matches no clamped row.
  for (int k = 0; k < 2; ++k)
    if (across_row_[k] == row) return across_[k];
  // The source runs forward only, so a row already passed and no longer held cannot be fetched
  // again.
  if (row < next_row_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_ScaleShrinkLIEngine::execute()");
    return nullptr;
  }
  for (; next_row_ < row; ++next_row_)
    if (!src_->skip()) return nullptr;
  uint64_t length = 0;
  const uint8_t* line = src_->get(&length);
  if (!line) return nullptr;
  // With keep null the new line goes into slot 0; for the lower line, keep is the upper one, which
  // must survive until both are blended.
  const int k = across_[0] == keep ? 1 : 0;
  uint32_t* out = across_[k];
  if (length == src_line_bytes_) {
    // The kernel does the leading columns and answers how many; the loop finishes the rest in the
    // same raw form. Samples 100 and 200 at fraction 0.25 give 125 * 2^24, and even 255 * 2^24
    // fits in 32 bits.
    const uint64_t done = cip_scale_li_across_u8(line, group_base_, group_masks_, fractions32_, out, vector_groups_);
    for (uint64_t j = done; j < new_width_; ++j) {
      const uint64_t o = offsets_[j];
      const long long a = line[o], b = line[o + 1];
      out[j] = static_cast<uint32_t>(a * kOne + (b - a) * static_cast<long long>(fractions32_[j]));
    }
  }
  // The line is released even when its length is wrong, and only a good line is recorded as held.
  if (!src_->release() || length != src_line_bytes_) return nullptr;
  ++next_row_;
  across_row_[k] = row;
  return out;
}

template <class T, class R>
bool CIP_ScaleShrinkLIEngine<T, R>::execute() {
  if (++dst_lines_ > new_height_) {
    // Putting the counter back keeps every later call failing in the same way.
    dst_lines_ = new_height_;
    return false;
  }
  if constexpr (std::is_same_v<T, unsigned char> && !std::is_same_v<R, double>) {
    if (lines_across_) {
      const uint64_t target = cip_scale_nn_whole(position_);
      // The upper line has to be asked for first, since the source cannot go back from target + 1
      // to target.
      const uint32_t* upper = line_across(target, nullptr);
      const uint32_t* lower = upper ? line_across(target + 1, upper) : nullptr;
      uint8_t* out = lower ? dst_->get() : nullptr;
      if (!out) return false;
      const long long fy = (Fixed::rounded(position_) - Fixed::from_integer(target)).raw();
      uint64_t j = cip_scale_li_down_u8(upper, lower, static_cast<uint32_t>(fy), out, new_width_);
      // Both factors carry 24 fraction bits, so the sum carries 48, and adding 2^47 rounds halves
      // up. Blended values of 125 and 50 at fy 0.5 make 87.5, stored as 88. The sum stays below
      // 2^56.
      for (; j < new_width_; ++j)
        out[j] = static_cast<uint8_t>((uint64_t{upper[j]} * static_cast<uint64_t>(kOne - fy) +
                                       uint64_t{lower[j]} * static_cast<uint64_t>(fy) + (uint64_t{1} << 47)) >>
                                      48);
      position_ += step_y_;
      return dst_->release(dst_line_bytes_);
    }
  }
  // The first move of the window brings in lines 0 and 1 and is not counted.
  if (dst_lines_ == 1 && !ring_buffer_->fill()) return false;
  const uint64_t target = cip_scale_nn_whole(position_);
  // src_lines_ is the source row at the top of the window. All moves but the last are skips: from
  // 2 to target 5 there are two skips, then one fill.
  for (; src_lines_ + 1 < target; ++src_lines_)
    if (!ring_buffer_->skip()) return false;
  for (; src_lines_ < target; ++src_lines_)
    if (!ring_buffer_->fill()) return false;
  uint8_t* block = dst_->get();
  if (!block) return false;
  const T* top = reinterpret_cast<const T*>(ring_buffer_->lines()[0]);
  const T* bottom = reinterpret_cast<const T*>(ring_buffer_->lines()[1]);
  T* out = reinterpret_cast<T*>(block);
  const uint32_t ky = cip_scale_nearest_factor(step_y_), kx = cip_scale_nearest_factor(step_x_);
  // Both fractions are 0.5 here, so the fraction tables are not needed.
  if (cip_scale_is_whole(step_y_, ky) && cip_scale_is_whole(step_x_, kx) && ky % 2 == 0 && kx % 2 == 0) {
    if (is_unsigned_)
      mean_line<T, true>(top, bottom, out, new_width_, samples_per_pixel_, kx);
    else
      mean_line<T, false>(top, bottom, out, new_width_, samples_per_pixel_, kx);
  } else {
    R fy;
    if constexpr (std::is_same_v<R, double>)
      fy = position_ - static_cast<double>(target);
    else
      fy = Fixed::rounded(position_) - Fixed::from_integer(target);
    // Columns the kernel has finished. It runs only with one sample per pixel, so the same count
    // can advance the output, offsets and fractions; signed samples never use it and start at
    // column 0.
    uint64_t done = 0;
    if constexpr (std::is_same_v<T, unsigned char> && !std::is_same_v<R, double>) {
      if (vector_groups_)
        done = cip_scale_li_bilinear_u8(top, bottom, group_base_, group_masks_, fractions32_,
                                        static_cast<uint32_t>(fy.raw()), out, vector_groups_);
    }
    if (is_unsigned_)
      bilinear_line<T, R, true>(top, bottom, out + done, offsets_ + done, fractions_ + done, new_width_ - done,
                                samples_per_pixel_, fy);
    else
      bilinear_line<T, R, false>(top, bottom, out, offsets_, fractions_, new_width_, samples_per_pixel_, fy);
  }
  position_ += step_y_;
  return dst_->release(dst_line_bytes_);
}

template <class T, class R>
bool CIP_ScaleShrinkLIEngine<T, R>::skip() {
  // Skipped lines count against the height just like executed ones.
  if (++dst_lines_ > new_height_) {
    dst_lines_ = new_height_;
    return false;
  }
  if (lines_across_) {
    // The next execute reads the lines it needs.
    position_ += step_y_;
    return true;
  }
  if (dst_lines_ == 1 && !ring_buffer_->fill()) return false;
  position_ += step_y_;
  // The next execute reads the lines it needs.
  const uint64_t target = cip_scale_nn_whole(position_);
  // Stops one row short of the next target, leaving the last move to the fill in execute().
  for (; src_lines_ + 1 < target; ++src_lines_)
    if (!ring_buffer_->skip()) return false;
  return true;
}

// The template bodies are visible only here and the header declares these instances extern, so a
// new pair of T and R needs a line in both places.
template class CIP_ScaleShrinkLIEngine<unsigned char, double>;
template class CIP_ScaleShrinkLIEngine<unsigned char, Fixed>;
template class CIP_ScaleShrinkLIEngine<unsigned short, double>;
template class CIP_ScaleShrinkLIEngine<unsigned short, Fixed>;
template class CIP_ScaleShrinkLIEngine<char, double>;
template class CIP_ScaleShrinkLIEngine<char, Fixed>;
template class CIP_ScaleShrinkLIEngine<short, double>;
template class CIP_ScaleShrinkLIEngine<short, Fixed>;

}  // namespace cip
