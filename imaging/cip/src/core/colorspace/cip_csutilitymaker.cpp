/*
 * Turns a pair of colour types into a filled conversion plan. make() first tries shortcuts such as
 * relabelling, a matrix, a complement table or an integer grid. Other pairs go to make_via_xyz(),
 * which gets one converter to the XYZ hub and one from it and samples the chain into a table or a
 * 33-point grid. The mode stored in utility_ tells which of its table, grid, matrix and
 * intermediate type count. Buffers are allocated by bits_ but written as T, so the two must agree
 * in sample size.
 */
#include "core/colorspace/cip_csutilitymaker.h"

#include "core/colorspace/cip_cspointconverterfactory.h"
#include "core/colorspace/cip_cspointconvertersint.h"
#include "framework/base/cip_colortype.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// Rows give the output channels.
constexpr double kRgbToGray[] = {0.298992944, 0.587015974, 0.113991082};
constexpr double kFirstChannel[] = {1.0, 0.0, 0.0};
// Same numbers as kFirstChannel but used as 3 × 1: gray becomes Y and both chroma channels become
// 0. The shape comes only from the rows and columns passed along.
constexpr double kGrayToYcbcr[] = {1.0, 0.0, 0.0};
constexpr double kGrayToRgb[] = {1.0, 1.0, 1.0};
// The first row equals kRgbToGray and sums to 1; the other two sum to 0, so a neutral colour gets
// no chroma.
constexpr double kRgbToYcbcr[] = {0.298992944,  0.587015974,  0.113991082, -0.16873191, -0.331273123,
                                  0.500005033,  0.500005033, -0.418698983, -0.08130605};
// Each row starts with 1, so with zero chroma R, G and B all equal Y.
constexpr double kYcbcrToRgb[] = {1.0, 0.0, 1.402, 1.0, -0.3441, -0.7141, 1.0, 1.772, 0.0};

// Visits the 33^inputs grid points, first axis slowest; visit(point index, positions).
template <class Visit>
void for_each_grid_point(uint16_t inputs, Visit visit) {
  // Room for four axes, so inputs must not exceed 4.
  uint16_t position[4] = {0, 0, 0, 0};
  uint64_t point = 0;
  for (;;) {
    visit(point++, position);
    // Counts like an odometer: the last axis advances, and on reaching 33 it returns to 0 and
    // carries to the axis before it. With three inputs (0, 0, 32) is followed by (0, 1, 0), which
    // is point 33. A carry out of the first axis ends the walk.
    int axis = inputs - 1;
    while (axis >= 0 && ++position[axis] == CIP_CS_GRID_POINTS) position[axis--] = 0;
    if (axis < 0) return;
  }
}

}  // namespace

// highest_ follows T, not bits: a 1-bit plan made with uint8_t still scales to 255. step_ is 1/32,
// which a double holds exactly.
template <class T>
CIP_CsUtilityMaker<T>::CIP_CsUtilityMaker(CIP_Manager* manager, const CIP_ColorType* source,
                                          const CIP_ColorType* target, uint64_t bits)
    : CIP_Utility(manager),
      utility_(manager),
      source_(source),
      target_(target),
      bits_(bits),
      step_(1.0 / (CIP_CS_GRID_POINTS - 1)),
      highest_(CIP_CsPointConverter<T>::highest()) {}

template <class T>
CIP_CsUtilityMaker<T>::~CIP_CsUtilityMaker() {
  // The hub converters belong to the maker. The plan holds only sampled results, but it is a
  // member too, so a reference from utility() ends here as well.
  cip_destroy(to_xyz_);
  cip_destroy(from_xyz_);
}

template <class T>
bool CIP_CsUtilityMaker<T>::plan_matrix(uint32_t mode, const double* values, uint32_t rows, uint32_t columns) {
  utility_.mode = mode;
  return utility_.matrix(values, rows, columns);
}

template <class T>
bool CIP_CsUtilityMaker<T>::make() {
  const CIP_ColorType* gray = CIP_ColorType_gray::instance();
  const CIP_ColorType* gray_reverse = CIP_ColorType_gray_reverse::instance();
  const CIP_ColorType* lstar = CIP_ColorType_lstar::instance();
  const CIP_ColorType* rgb = CIP_ColorType_s_rgb::instance();
  const CIP_ColorType* ycbcr = CIP_ColorType_ycbcr::instance();
  const CIP_ColorType* hsl = CIP_ColorType_hsl::instance();
  const CIP_ColorType* cmy = CIP_ColorType_cmy::instance();
  const CIP_ColorType* cmyk = CIP_ColorType_cmyk::instance();
  CIP_CsUtility& u = utility_;
  const bool one_bit = bits_ == 1;

  // Equal types leave the plan at its defaults, mode kGrid with a null grid, so true does not mean
  // here that a table exists.
  if (source_ == target_) return true;
  if (source_ == rgb) {
    if (target_ == gray) return plan_matrix(CIP_CsUtility::kMatrix, kRgbToGray, 1, 3);
    if (target_ == gray_reverse) {
      u.intermediate = gray;
      return plan_matrix(CIP_CsUtility::kMatrixThenLut, kRgbToGray, 1, 3) && make_inverse_lut(1);
    }
    if (target_ == ycbcr) return plan_matrix(CIP_CsUtility::kMatrix, kRgbToYcbcr, 3, 3);
    if (target_ == cmy) {
      u.mode = CIP_CsUtility::kLut;
      return make_inverse_lut(3);
    }
    // Taking the minimum of three channels is neither linear nor separate per channel, so a matrix
    // or plain tables cannot express it.
    if (target_ == cmyk) {
      u.mode = CIP_CsUtility::kGrid;
      Rgb2cmykINT<T> converter(manager_);
      return make_dlut_3to4(converter);
    }
    if (target_ == hsl) {
      u.mode = CIP_CsUtility::kPerPixel;
      return true;
    }
    return make_via_xyz();
  }
  // Stands after the s_rgb block, which has already dealt with s_rgb to hsl; the remaining sources
  // reach hsl through s_rgb.
  if (target_ == hsl) {
    u.mode = CIP_CsUtility::kPlanThenPerPixel;
    u.intermediate = rgb;
    return true;
  }
  if (source_ == gray) {
    if (target_ == rgb) {
      u.mode = CIP_CsUtility::kSpecial;
      return true;
    }
    if (target_ == ycbcr) return plan_matrix(CIP_CsUtility::kMatrix, kGrayToYcbcr, 3, 1);
    if (target_ == gray_reverse) {
      // With one bit per sample the complement is a bit inversion, so no table is needed.
      if (one_bit) {
        u.mode = CIP_CsUtility::kRelabelThenNot;
        return true;
      }
      u.mode = CIP_CsUtility::kLut;
      return make_inverse_lut(1);
    }
    if (target_ == lstar && one_bit) {
      u.mode = CIP_CsUtility::kRelabel;
      return true;
    }
    return make_via_xyz();
  }
  if (source_ == lstar) {
    if (!one_bit) return make_via_xyz();
    u.mode = target_ == gray_reverse ? CIP_CsUtility::kRelabelThenNot : CIP_CsUtility::kRelabel;
    return true;
  }
  if (source_ == gray_reverse) {
    if (target_ == rgb || target_ == ycbcr) {
      u.mode = CIP_CsUtility::kLutThenMatrix;
      u.intermediate = gray;
      // The table turns reversed gray into gray first; the matrix then spreads that single channel
      // over three.
      if (!make_inverse_lut(1)) return false;
      return target_ == rgb ? utility_.matrix(kGrayToRgb, 3, 1) : utility_.matrix(kGrayToYcbcr, 3, 1);
    }
    if ((target_ == gray || target_ == lstar) && one_bit) {
      u.mode = CIP_CsUtility::kRelabelThenNot;
      return true;
    }
    if (target_ == gray) {
      u.mode = CIP_CsUtility::kLut;
      return make_inverse_lut(1);
    }
    return make_via_xyz();
  }
  if (source_ == ycbcr) {
    if (target_ == rgb) return plan_matrix(CIP_CsUtility::kMatrix, kYcbcrToRgb, 3, 3);
    if (target_ == gray) return plan_matrix(CIP_CsUtility::kMatrix, kFirstChannel, 1, 3);
    if (target_ == gray_reverse) {
      u.intermediate = gray;
      return plan_matrix(CIP_CsUtility::kMatrixThenLut, kFirstChannel, 1, 3) && make_inverse_lut(1);
    }
    return make_via_xyz();
  }
  // The complement undoes itself, so the table for s_rgb to cmy also serves the way back.
  if (source_ == cmy && target_ == rgb) {
    u.mode = CIP_CsUtility::kLut;
    return make_inverse_lut(3);
  }
  if (source_ == cmyk && target_ == rgb) {
    u.mode = CIP_CsUtility::kGrid;
    Cmyk2rgbINT<T> converter(manager_);
    return make_dlut_4to3(converter);
  }
  if (source_ == hsl) {
    if (target_ == rgb) {
      u.mode = CIP_CsUtility::kPerPixel;
    } else {
      // Only the middle type is fixed here; the step from s_rgb to the target gets a plan of its
      // own later.
      u.mode = CIP_CsUtility::kPerPixelThenPlan;
      u.intermediate = rgb;
    }
    return true;
  }
  return make_via_xyz();
}

template <class T>
bool CIP_CsUtilityMaker<T>::make_inverse_lut(uint16_t channels) {
  if (!utility_.allocate_lut(bits_, channels)) return false;
  T* table = reinterpret_cast<T*>(utility_.lut);
  const uint64_t entries = utility_.lut_entries;
  // The complement of i in the sample width: what Gray2grayrevINT and Rgb2cmyINT compute.
  Gray2grayrevINT<T> invert(manager_);
  for (uint64_t i = 0; i < entries; ++i) {
    const T in = static_cast<T>(i);
    invert.convert(&in, &table[i]);
  }
  // Channels lie one after another and share one curve, so the first block is copied. With 8 bits,
  // sample 10 of channel 2 sits at 2 × 256 + 10 = 522.
  for (uint16_t c = 1; c < channels; ++c)
    for (uint64_t i = 0; i < entries; ++i) table[c * entries + i] = table[i];
  return true;
}

template <class T>
bool CIP_CsUtilityMaker<T>::make_dlut_int(const CIP_CsPointConverter<T>& converter, uint16_t inputs,
                                          uint16_t outputs) {
  if (!utility_.allocate_dlut(bits_, inputs, outputs)) return false;
  // Axis samples: a running sum of step × highest, rounded half up.
  T axis[CIP_CS_GRID_POINTS];
  // For 8 bits the increment is 7.96875, giving 0, 8, 16 and so on up to exactly 255 at p = 32.
  // Both this step and the 16-bit one, 2047.96875, are exact in binary, so the sum does not drift.
  const double increment = step_ * static_cast<double>(highest_);
  double sum = 0.0;
  for (uint16_t p = 0; p < CIP_CS_GRID_POINTS; ++p, sum += increment) axis[p] = cip_round_sample<T>(sum);
  T* table = reinterpret_cast<T*>(utility_.dlut);
  for_each_grid_point(inputs, [&](uint64_t point, const uint16_t* position) {
    T in[4];
    for (uint16_t j = 0; j < inputs; ++j) in[j] = axis[position[j]];
    // The outputs of one point lie side by side: with four outputs, point 33 starts at sample 132.
    converter.convert(in, table + point * outputs);
  });
  return true;
}

template <class T>
bool CIP_CsUtilityMaker<T>::make_via_xyz() {
  const CIP_ColorType* xyz = CIP_ColorType_xyz::instance();
  CIP_CsPointConverterFactory<T> factory(manager_);
  to_xyz_ = factory.create_to_xyz(source_);
  from_xyz_ = factory.create_from_xyz(target_);
  // A missing converter is acceptable only on the side that is XYZ itself, where there is nothing
  // to convert.
  if ((!to_xyz_ && source_ != xyz) || (!from_xyz_ && target_ != xyz)) return false;
  if (source_->channels() == 1 && target_->channels() == 1) {
    utility_.mode = CIP_CsUtility::kLut;
    return make_lut_via_xyz();
  }
  utility_.mode = CIP_CsUtility::kGrid;
  return make_dlut_via_xyz();
}

template <class T>
bool CIP_CsUtilityMaker<T>::make_lut_via_xyz() {
  // Both converters are required, since this loop runs the full chain without the XYZ shortcuts of
  // make_dlut_via_xyz().
  if (!to_xyz_ || !from_xyz_ || !utility_.allocate_lut(bits_, 1)) return false;
  T* table = reinterpret_cast<T*>(utility_.lut);
  const double top = static_cast<double>(highest_);
  const double increment = 1.0 / top;
  // A running sum, as the tables have always been computed.
  double x = 0.0;
  // The first bound keeps i within the range of T, the second within the allocated table; a 1-bit
  // table stops after two entries.
  for (uint64_t i = 0; i <= highest_ && i < utility_.lut_entries; ++i, x += increment) {
    const double in[3] = {x, x, x};
    double between[4] = {0, 0, 0, 0}, out[4] = {0, 0, 0, 0};
    to_xyz_->convert(in, between);
    from_xyz_->convert(between, out);
    table[i] = cip_round_sample<T>(out[0] * top);
  }
  return true;
}

template <class T>
bool CIP_CsUtilityMaker<T>::make_dlut_via_xyz() {
  const CIP_ColorType* xyz = CIP_ColorType_xyz::instance();
  const uint16_t a = source_->channels(), n = target_->channels();
  // One channel to one goes to the table instead. Other shapes, such as four channels to four,
  // fail before any memory is requested.
  const bool shape = (a == 1 && (n == 3 || n == 4)) || (a == 3 && (n == 1 || n == 3 || n == 4)) ||
                     (a == 4 && (n == 1 || n == 3));
  if (!shape || !utility_.allocate_dlut(bits_, a, n)) return false;
  double axis[CIP_CS_GRID_POINTS];
  double sum = 0.0;
  // Sums of 1/32 are exact, so the last position is exactly 1.0.
  for (uint16_t p = 0; p < CIP_CS_GRID_POINTS; ++p, sum += step_) axis[p] = sum;
  const bool from_xyz = source_ == xyz, to_xyz = target_ == xyz;
  const double top = static_cast<double>(highest_);
  T* table = reinterpret_cast<T*>(utility_.dlut);
  for_each_grid_point(a, [&](uint64_t point, const uint16_t* position) {
    double in[4] = {0, 0, 0, 0}, between[4] = {0, 0, 0, 0}, out[4] = {0, 0, 0, 0};
    if (a == 1) {
      // A single channel is repeated in the first three inputs, as in the table version.
      in[0] = in[1] = in[2] = axis[position[0]];
    } else {
      for (uint16_t j = 0; j < a; ++j) in[j] = axis[position[j]];
    }
    // The XYZ side has no converter, so its null pointer must not be called. Both sides cannot be
    // XYZ, because make() returns early for equal types.
    if (from_xyz) {
      from_xyz_->convert(in, out);
    } else if (to_xyz) {
      to_xyz_->convert(in, out);
    } else {
      to_xyz_->convert(in, between);
      from_xyz_->convert(between, out);
    }
    T* slot = table + point * n;
    for (uint16_t k = 0; k < n; ++k) slot[k] = cip_round_sample<T>(out[k] * top);
  });
  return true;
}

template class CIP_CsUtilityMaker<uint8_t>;
template class CIP_CsUtilityMaker<uint16_t>;

}  // namespace cip
