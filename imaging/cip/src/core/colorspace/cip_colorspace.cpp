/*
 * Checks a conversion request, then has it planned and built. Engine creation starts at engine(),
 * which settles the trivial case and refuses what the planner cannot take, reporting each refusal.
 * The sample depth then selects the template instance in which the maker computes the plan and the
 * converter turns it into a chain of engines.
 */
#include "core/colorspace/cip_colorspace.h"

#include "core/colorspace/cip_colorspaceconverter.h"
#include "core/colorspace/cip_csutilitymaker.h"
#include "framework/base/cip_header.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

template <class T>
CIP_Engine* plan_and_build(CIP_Manager* manager, CIP_Engine* input, const CIP_ColorType* target) {
  const CIP_Header* h = input->header();
  // The maker owns the plan and the point converters; both go when it does.
  CIP_CsUtilityMaker<T> maker(manager, h->color_type(), target, h->bits_per_sample);
  // The maker must stay in scope until the converter returns, because the plan passed by
  // maker.utility() belongs to it.
  if (!maker.make()) return nullptr;
  return CIP_ColorSpaceConverter(manager).engine(input, target, maker.utility());
}

}  // namespace

bool CIP_ColorSpace::is_convertible(const CIP_ColorType* t) {
  return t == CIP_ColorType_gray::instance() || t == CIP_ColorType_gray_reverse::instance() ||
         t == CIP_ColorType_s_rgb::instance() || t == CIP_ColorType_adobe_rgb::instance() ||
         t == CIP_ColorType_cmy::instance() || t == CIP_ColorType_cmyk::instance() ||
         t == CIP_ColorType_icc_lab::instance() || t == CIP_ColorType_itu_lab::instance() ||
         t == CIP_ColorType_hsl::instance() || t == CIP_ColorType_ycbcr::instance() ||
         t == CIP_ColorType_lstar::instance() || t == CIP_ColorType_xyz::instance();
}

CIP_Engine* CIP_ColorSpace::engine(CIP_Engine* input, const CIP_ColorType* target) {
  static constexpr const char* kWhere = "CIP_ColorSpace::engine()";
  const CIP_Header* h = input ? input->header() : nullptr;
  if (!h || !target) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return nullptr;
  }
  // Equality is tested before type and depth support, so an image already in the target type
  // passes through even with a palette or an unusual depth.
  if (h->color_type() == target) return input;
  if (!is_convertible(h->color_type()) || !is_convertible(target)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere);
    return nullptr;
  }
  const uint16_t bits = h->bits_per_sample;
  // One-bit samples need a single channel on both sides: gray to gray_reverse passes, gray to
  // s_rgb is refused.
  const bool depth =
      bits == 8 || bits == 16 || (bits == 1 && h->samples_per_pixel == 1 && target->channels() == 1);
  if (h->data_type() != CIP_DataType_u_integer::instance() || !h->is_raw() || !h->palette().empty() || !depth) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere);
    return nullptr;
  }
  if (bits == 16) return plan_and_build<uint16_t>(manager_, input, target);
  // One-bit images share the uint8_t instance; the maker still learns the real depth from
  // bits_per_sample.
  return plan_and_build<uint8_t>(manager_, input, target);
}

}  // namespace cip
