/*
 * Brings a list of inputs to common attributes by replacing them with the engines the conversion
 * steps return. unify checks the headers, runs the decode step and stops there if the attributes
 * already agree; otherwise it runs the palette step, picks the targets and converts each input,
 * first in depth, then in colour. The target members carry the result of find_targets to convert,
 * so that order must hold. The list is replaced stage by stage, so a later failure can leave it
 * with the results of an earlier stage.
 */
#include "core/unifyattributes/cip_unifyattributes.h"

#include "core/applypalette/cip_applypalette.h"
#include "core/colorspace/cip_colorspace.h"
#include "core/convert1to8xnbits/cip_convert1to8xnbits.h"
#include "core/convertdatatype/cip_convertdatatype.h"
#include "core/decodetoraw/cip_decodetoraw.h"
#include "core/unifyattributes/cip_unifyattributespolicy.h"
#include "core/unifyattributes/cip_unifyattributespreprocess.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// Stops at the first input that does not qualify. An empty list is refused, but one made up of
// null slots passes if the policy allows them.
bool CIP_UnifyAttributes::check_src_condition(const CIP_Vector<CIP_Engine*>& inputs,
                                              const CIP_UnifyAttributesPolicy& policy) {
  if (inputs.empty()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_UnifyAttributes::check_src_condition()");
    return false;
  }
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (!inputs[i]) {
      if (policy.null_inputs_allowed) continue;
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_UnifyAttributes::check_src_condition()");
      return false;
    }
    const CIP_Header* h = inputs[i]->header();
    if (!h) {
      // Reported, so that a false answer always leaves a reason with the manager.
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_UnifyAttributes::check_src_condition()");
      return false;
    }
    uint16_t bits = h->bits_per_sample;
    // One bit is accepted for a single sample only, 8 and 16 bits for any sample count; 2 and 4
    // bits are refused.
    bool depth = (bits == 1 && h->samples_per_pixel == 1) || bits == 8 || bits == 16;
    if (h->data_type() != CIP_DataType_u_integer::instance() || !depth) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_UnifyAttributes::check_src_condition()");
      return false;
    }
  }
  return true;
}

// Compares each non-null input with the first one, colour types by instance. With fewer than two
// such inputs the answer is true.
bool CIP_UnifyAttributes::same_attributes(const CIP_Vector<CIP_Engine*>& inputs) const {
  const CIP_Header* first = nullptr;
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (!inputs[i]) continue;
    const CIP_Header* h = inputs[i]->header();
    if (!first) {
      first = h;
      continue;
    }
    if (h->bits_per_sample != first->bits_per_sample || h->samples_per_pixel != first->samples_per_pixel ||
        h->color_type() != first->color_type() || h->palette() != first->palette())
      return false;
  }
  return true;
}

// The maxima are taken independently: a 16-bit gray and an 8-bit three-sample input give 16 bits,
// 3 samples and the colour type of the second.
void CIP_UnifyAttributes::find_targets(const CIP_Vector<CIP_Engine*>& inputs) {
  max_bits_ = 0;
  max_samples_ = 0;
  target_color_ = CIP_ColorType_unknown::instance();
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (!inputs[i]) continue;
    const CIP_Header* h = inputs[i]->header();
    if (h->bits_per_sample > max_bits_) max_bits_ = h->bits_per_sample;
    // The first input with the most samples sets the colour type.
    if (h->samples_per_pixel > max_samples_) {
      max_samples_ = h->samples_per_pixel;
      target_color_ = h->color_type();
    }
  }
}

CIP_Engine* CIP_UnifyAttributes::to_color_type(CIP_Engine* input) {
  return CIP_ColorSpace(manager_).engine(input, target_color_);
}

CIP_Engine* CIP_UnifyAttributes::convert(CIP_Engine* input) {
  const CIP_Header* h = input->header();
  CIP_Engine* e = input;
  if (h->bits_per_sample == 1 && max_bits_ != 1) {
    // The largest sample of the target depth, so that 1-bit input spans the full range.
    int32_t one = max_bits_ == 8 ? 255 : 65535;
    e = CIP_Convert1To8xNBits(manager_).engine(input, h->data_type(), max_bits_, 0, one);
  } else if (h->bits_per_sample == 8 && max_bits_ == 16) {
    // 0..255 onto 0..65535.
    e = CIP_ConvertDataType(manager_).engine(input, h->data_type(), 16, 257.0, 0.0);
  }
  return e ? to_color_type(e) : nullptr;
}

bool CIP_UnifyAttributes::unify(CIP_Vector<CIP_Engine*>& inputs, const CIP_UnifyAttributesPolicy& policy) {
  if (!check_src_condition(inputs, policy)) return false;
  if (!CIP_UnifyAttributesPreProcess<CIP_DecodeToRaw>(manager_).process(inputs)) return false;
  // Agreement includes the palette, so inputs sharing one skip the palette step.
  if (same_attributes(inputs)) return true;
  if (!CIP_UnifyAttributesPreProcess<CIP_ApplyPalette>(manager_).process(inputs)) return false;
  find_targets(inputs);
  // Collected apart, so that a failed conversion leaves inputs as the palette step made it; null
  // slots are pushed too and keep their positions.
  CIP_Vector<CIP_Engine*> converted(manager_);
  for (size_t i = 0; i < inputs.size(); ++i) {
    CIP_Engine* e = inputs[i] ? convert(inputs[i]) : nullptr;
    if (inputs[i] && !e) return false;
    if (!converted.push_back(e)) return false;
  }
  return inputs.assign(converted.begin(), converted.end());
}

}  // namespace cip
