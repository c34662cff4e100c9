/*
 * Scales a line to a new width by blending two neighbouring source pixels per output pixel.
 * initiate() tabulates one position per output pixel, whose whole part is the left neighbour's
 * sample index and whose fraction is the right neighbour's weight, and where possible adds tables
 * for a vector routine. execute() reads a line between two border pixels, lets the vector routine
 * do the leading pixels and blend_line() the others, then releases both blocks. The border lets
 * both neighbours be read at the line ends without a test.
 */
#include "core/scale/source/cip_scalewidthliengine.h"

#include <type_traits>

#include "core/scale/source/cip_israwinteger.h"
#include "core/scale/source/cip_scaleliblend.h"
#include "core/scale/source/cip_scalelivector.h"
#include "core/scale/source/cip_scalennmapping.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

typedef CIP_FixedRealImpl<long long, 24> Fixed;

// Index of the left neighbour's first sample and the right neighbour's weight.
inline void split(double position, uint64_t& index, double& weight) {
  index = static_cast<uint64_t>(position);
  weight = position - static_cast<double>(index);
}

// The low 24 bits of the raw value are the fraction: 1.5 is stored as 0x1800000 and splits into
// index 1 and weight 0x800000, a half.
inline void split(Fixed position, uint64_t& index, long long& weight) {
  index = static_cast<uint64_t>(position.integer_part());
  weight = position.raw() & 0xFFFFFF;
}

// The weight as split: a double, or the raw fraction of a fixed value.
template <class R>
using Weight = std::conditional_t<std::is_same_v<R, double>, double, long long>;

// One output line; S is the samples per pixel, 0 for the general form.
template <class T, class R, bool U, uint64_t S>
void blend_line(const T* line, const R* positions, T* out, uint64_t width, uint64_t samples) {
  // For S above 0 the count is a compile-time constant, so the inner loop has a fixed length; S =
  // 0 falls back to the run-time count.
  const uint64_t s = S ? S : samples;
  for (uint64_t j = 0; j < width; ++j, out += s) {
    uint64_t i;
    Weight<R> f;
    split(positions[j], i, f);
    const T* left = line + i;
    const T* right = left + s;
    for (uint64_t c = 0; c < s; ++c) out[c] = cip_scale_li_blend<T>(left[c], right[c], f, U);
  }
}

// Turns the run-time sample count into the template argument S once per line rather than once per
// pixel.
template <class T, class R, bool U>
void blend_line(const T* line, const R* positions, T* out, uint64_t width, uint64_t samples) {
  switch (samples) {
    case 1:
      return blend_line<T, R, U, 1>(line, positions, out, width, samples);
    case 3:
      return blend_line<T, R, U, 3>(line, positions, out, width, samples);
    case 4:
      return blend_line<T, R, U, 4>(line, positions, out, width, samples);
    default:
      return blend_line<T, R, U, 0>(line, positions, out, width, samples);
  }
}

// Position e (shifted by one) of a pixel of s samples whose left neighbour
// starts at sample s x t of the bordered line.
inline double entry(double e, uint64_t t, uint64_t s) {
  double p = static_cast<double>((s - 1) * t) + e;
  // A fraction just below one can round the sum up into the next sample's
  // index; it then stands for the right neighbour at weight 0.
  if (static_cast<uint64_t>(p) != s * t) p = static_cast<double>(s * (t + 1));
  return p;
}

inline Fixed entry_fixed(double e, uint64_t t, uint64_t s) {
  // Rounding to 24 fraction bits can lift e to the next whole number. With t = 2, s = 3 and e
  // rounded to 3, the plain sum would be 7, the second sample of the left pixel; the right
  // neighbour's first sample, 9, is returned instead.
  Fixed g = Fixed::rounded(e);
  if (g == Fixed::from_integer(t + 1)) return Fixed::from_integer(s * (t + 1));
  return g + Fixed::from_integer((s - 1) * t);
}

}  // namespace

template <class T, class R>
bool CIP_ScaleWidthLIEngine<T, R>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                            CIP_DstBuffer* dst_buffer, uint64_t width) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ScaleWidthLIEngine::initiate()");
    return false;
  }
  if (!CIP_ScaleWidthEngine::initiate(src_header, src_buffer, dst_buffer, width)) return false;
  if (!(sizeof(T) == 1 ? is_raw_integer_8bit(src_header) : is_raw_integer_16bit(src_header))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleWidthLIEngine::initiate()");
    return false;
  }
  const uint64_t s = samples_per_pixel_;
  uint64_t line_values, line_size, positions_size;
  // Room for the source pixels plus one border pixel at each end. The products are checked because
  // the sizes go straight into the allocations.
  if (!cip_add(old_width_, 2, &line_values) || !cip_mul(line_values, s, &line_values) ||
      !cip_mul(line_values, sizeof(T), &line_size) || !cip_mul(width, sizeof(R), &positions_size)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthLIEngine::initiate()");
    return false;
  }
  line_buffer_ = static_cast<T*>(manager_->allocate(line_size));
  // On this and later failures, what was already allocated stays in the members until terminate()
  // frees it.
  if (!line_buffer_) return false;
  positions_ = static_cast<R*>(manager_->allocate(positions_size));
  if (!positions_) return false;
  const double d = static_cast<double>(old_width_) / static_cast<double>(width);
  // Centre of the first output pixel, counted in source pixels and shifted by one for the left
  // border. From 4 pixels to 2, d is 2 and e runs 1.5, 3.5: the first output lies halfway between
  // bordered pixels 1 and 2, which are source pixels 0 and 1.
  double e = (d + 1) * 0.5;
  // First sample of the last source pixel in the bordered line. Its right neighbour is the border
  // copy, so this is the highest index whose right neighbour still lies inside the buffer.
  const uint64_t last = s * old_width_;
  for (uint64_t j = 0; j < width; ++j, e += d) {
    const uint64_t t = cip_scale_nn_whole(e);
    R p;
    if constexpr (std::is_same_v<R, double>)
      p = entry(e, t, s);
    else
      p = entry_fixed(e, t, s);
    // The bordered line ends with two copies of the last pixel: a sum that
    // drifted past them keeps to the first of the two.
    uint64_t index;
    Weight<R> weight;
    split(p, index, weight);
    if (index > last) {
      if constexpr (std::is_same_v<R, double>)
        p = static_cast<double>(last);
      else
        p = Fixed::from_integer(last);
    }
    positions_[j] = p;
  }
  // Taken from the header and not from T; it selects the form of the blend in execute().
  is_unsigned_ = src_header->data_type() == CIP_DataType_u_integer::instance();
  if constexpr (std::is_same_v<T, unsigned char> && !std::is_same_v<R, double>) {
    // The vector tables hold 32-bit indices, hence the limit on line_values. When this test fails,
    // vector_groups_ is not set here and the scalar loop can do the whole line.
    if (is_unsigned_ && s == 1 && line_values < UINT32_MAX && cip_scale_li_vector()) {
      // Needed only while the groups are built; unlike the other three tables it is not kept for
      // execute().
      auto* index = static_cast<uint32_t*>(manager_->allocate(width * sizeof(uint32_t)));
      weight_ = static_cast<uint32_t*>(manager_->allocate(width * sizeof(uint32_t)));
      group_base_ = static_cast<uint32_t*>(manager_->allocate((width / 8 + 1) * sizeof(uint32_t)));
      group_masks_ = static_cast<uint8_t*>(manager_->allocate((width / 8 + 1) * 16));
      if (index && weight_ && group_base_ && group_masks_) {
        for (uint64_t j = 0; j < width; ++j) {
          uint64_t i;
          long long w;
          split(positions_[j], i, w);
          index[j] = static_cast<uint32_t>(i);
          weight_[j] = static_cast<uint32_t>(w);
        }
        vector_groups_ = cip_scale_li_groups(index, width, line_values, group_base_, group_masks_);
      }
      // Freed before the test below, so that it is not lost when one of the other allocations
      // failed.
      if (index) manager_->deallocate(index);
      if (!index || !weight_ || !group_base_ || !group_masks_) return false;
    }
  }
  return true;
}

template <class T, class R>
bool CIP_ScaleWidthLIEngine<T, R>::terminate() {
  // Each pointer is tested and then cleared, so this also works after an initiate() that stopped
  // halfway, and a second call frees nothing twice.
  if (positions_) manager_->deallocate(positions_);
  if (weight_) manager_->deallocate(weight_);
  if (group_base_) manager_->deallocate(group_base_);
  if (group_masks_) manager_->deallocate(group_masks_);
  weight_ = group_base_ = nullptr;
  group_masks_ = nullptr;
  if (line_buffer_) manager_->deallocate(line_buffer_);
  positions_ = nullptr;
  line_buffer_ = nullptr;
  return CIP_ScaleWidthEngine::terminate();
}

template <class T, class R>
bool CIP_ScaleWidthLIEngine<T, R>::execute() {
  const uint64_t s = samples_per_pixel_;
  // The line goes in one pixel after the start, which leaves the first s samples for the left
  // border.
  if (!src_->get(reinterpret_cast<uint8_t*>(line_buffer_ + s), nullptr)) return false;
  // Repeats the first and the last pixel outwards. With 4 pixels of 3 samples, samples 3 to 5 are
  // copied to 0 to 2, and 12 to 14 to 15 to 17.
  for (uint64_t c = 0; c < s; ++c) {
    line_buffer_[c] = line_buffer_[s + c];
    line_buffer_[s * (old_width_ + 1) + c] = line_buffer_[s * old_width_ + c];
  }
  uint8_t* block = dst_->get();
  if (!block) {
    // The source line has already been taken, so it is released even though nothing is written.
    src_->release();
    return false;
  }
  T* out = reinterpret_cast<T*>(block);
  uint64_t done = 0;
  if constexpr (std::is_same_v<T, unsigned char>) {
    // done counts the pixels already written; the scalar loop continues at that position and
    // output pixel, so the two parts neither overlap nor leave a gap.
    if (vector_groups_)
      done = cip_scale_li_width_u8(reinterpret_cast<const uint8_t*>(line_buffer_), group_base_, group_masks_,
                                   weight_, block, vector_groups_);
  }
  if (is_unsigned_)
    blend_line<T, R, true>(line_buffer_, positions_ + done, out + done * s, new_width_ - done, s);
  else
    blend_line<T, R, false>(line_buffer_, positions_, out, new_width_, s);
  bool released_in = src_->release();
  bool released_out = dst_->release(dst_line_bytes_);
  return released_in && released_out;
}

// Four sample types, each in floating and in fixed arithmetic; the bodies are defined in this
// unit, so a further pair must be listed here.
template class CIP_ScaleWidthLIEngine<unsigned char, double>;
template class CIP_ScaleWidthLIEngine<unsigned char, Fixed>;
template class CIP_ScaleWidthLIEngine<unsigned short, double>;
template class CIP_ScaleWidthLIEngine<unsigned short, Fixed>;
template class CIP_ScaleWidthLIEngine<char, double>;
template class CIP_ScaleWidthLIEngine<char, Fixed>;
template class CIP_ScaleWidthLIEngine<short, double>;
template class CIP_ScaleWidthLIEngine<short, Fixed>;

}  // namespace cip
