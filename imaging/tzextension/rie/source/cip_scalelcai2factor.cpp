/*
 * Chains engines so that an optional repair, the edge-following doubling and a series of noise
 * reductions each work on the output of the one before. Inputs with a side under 32 are wrapped in
 * white first and cropped back after the doubling. A null from a step ends the chain and is
 * returned.
 */
#include "rie/source/cip_scalelcai2factor.h"

#include <algorithm>

#include "core/appendmargin/source/cip_appendmargin.h"
#include "core/crop/source/cip_crop.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"
#include "rie/source/cip_noisereductionlccaforlcai.h"
#include "rie/source/cip_repairimageforlcai.h"
#include "rie/source/cip_scalelcaicore2factor.h"

namespace cip {

namespace {

// The doubling window needs 32 lines of 32 pixels at least.
constexpr uint64_t kMinimumSide = 32;

// Half the shortfall plus one, so an odd shortfall is still covered: side 31 gets 1 on each edge
// and becomes 33, side 20 gets 7 and becomes 34.
uint64_t margin(uint64_t side) { return side < kMinimumSide ? ((kMinimumSide - side) >> 1) + 1 : 0; }

}  // namespace

CIP_Engine* CIP_ScaleLCAI2Factor::engine(CIP_Engine* input, const CIP_LCAIParameter& parameter) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleLCAI2Factor::engine()");
    return nullptr;
  }
  const uint64_t w0 = input->header()->width, h0 = input->header()->height;
  CIP_Engine* e = input;
  if (parameter.repair_mode != 0) e = CIP_RepairImageforLCAI(manager_).engine(e, parameter.repair_mode);
  if (!e) return nullptr;
  if (w0 >= kMinimumSide && h0 >= kMinimumSide) {
    e = CIP_ScaleLCAICore2Factor(manager_).engine(e);
  } else {
    const uint64_t mx = margin(w0), my = margin(h0);
    CIP_Vector<unsigned int> white(manager_);
    if (!white.push_back(255)) return nullptr;
    e = CIP_AppendMargin(manager_).engine(e, my, my, mx, mx, white);
    if (e) e = CIP_ScaleLCAICore2Factor(manager_).engine(e);
    // The margins have been doubled too, so the image starts at 2 * mx, 2 * my.
    if (e) e = CIP_Crop(manager_).engine(e, 2 * mx, 2 * my, 2 * w0, 2 * h0);
  }
  // Each pass is weaker by a single-precision tenth.
  double strength = parameter.strength;
  for (int32_t pass = 0; e && pass < parameter.passes; ++pass) {
    e = CIP_NoiseReductionLCCAforLCAI(manager_).engine(e, strength);
    strength = std::max(strength - static_cast<double>(0.1f), 0.0);
  }
  return e;
}

}  // namespace cip
