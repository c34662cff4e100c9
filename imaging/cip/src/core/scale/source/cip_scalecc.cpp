/*
 * Builds a height pass and a width pass with the same arithmetic and the same kernel parameter a.
 * The two shorter overloads fill in what the caller left out and end in the five-argument one,
 * which chooses the order.
 */
#include "core/scale/source/cip_scalecc.h"

#include "core/scale/source/cip_scaleheightcc.h"
#include "core/scale/source/cip_scalewidthcc.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {
const char* const kScaleCCWhere = "CIP_ScaleCC::engine()";
}  // namespace

CIP_Engine* CIP_ScaleCC::engine(CIP_Engine* input, uint64_t width, uint64_t height, bool use_fixed_real) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kScaleCCWhere);
    return nullptr;
  }
  return engine(input, width, height, use_fixed_real, -1.0);
}

// The type of the fourth argument picks the overload: a bool selects the arithmetic, a double is
// the kernel parameter.
CIP_Engine* CIP_ScaleCC::engine(CIP_Engine* input, uint64_t width, uint64_t height, double a) {
  // This check cannot be left to the five-argument overload, because bits_per_sample is read from
  // the header first.
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kScaleCCWhere);
    return nullptr;
  }
  return engine(input, width, height, input->header()->bits_per_sample <= 8, a);
}

CIP_Engine* CIP_ScaleCC::engine(CIP_Engine* input, uint64_t width, uint64_t height, bool use_fixed_real, double a) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kScaleCCWhere);
    return nullptr;
  }
  // The width pass works on the smaller number of lines.
  if (height < header->height) {
    CIP_Engine* scaled = CIP_ScaleHeightCC(manager_).engine(input, height, use_fixed_real, a);
    return CIP_ScaleWidthCC(manager_).engine(scaled, width, use_fixed_real, a);
  }
  CIP_Engine* scaled = CIP_ScaleWidthCC(manager_).engine(input, width, use_fixed_real, a);
  return CIP_ScaleHeightCC(manager_).engine(scaled, height, use_fixed_real, a);
}

}  // namespace cip
