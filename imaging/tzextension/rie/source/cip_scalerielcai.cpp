#include "rie/source/cip_scalerielcai.h"

#include <algorithm>

#include "core/convert1to8xnbits/cip_convert1to8xnbits.h"
#include "core/convertgrayto1bit/cip_convertgrayto1bit.h"
#include "core/not/cip_not.h"
#include "core/scale/source/cip_scaleli.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"
#include "rie/source/cip_scalelcai2factor.h"

namespace cip {

namespace {

// Whole doublings of old up to new: the largest n with old * 2^n <= new.
// Counted in integers: log2 in floating point falls just short of some
// powers of two (8, 64, 128) and would lose a doubling there.
uint64_t whole_doublings(uint64_t old_size, uint64_t new_size) {
  uint64_t n = 0;
  for (uint64_t size = old_size; size <= new_size / 2; size *= 2) ++n;
  return n;
}

CIP_Engine* as_gray(CIP_Manager* manager, CIP_Engine* input) {
  return CIP_Convert1To8xNBits(manager).engine(input, CIP_DataType_u_integer::instance(), 8, 0, 255);
}

CIP_Engine* as_bilevel(CIP_Manager* manager, CIP_Engine* input) {
  return CIP_ConvertGrayTo1Bit(manager).engine(input, 127, false);
}

}  // namespace

CIP_Engine* CIP_ScaleRIELCAI::engine(CIP_Engine* input, uint64_t width, uint64_t height) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header || width == 0 || height == 0 || header->width == 0 || header->height == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleRIELCAI::engine()");
    return nullptr;
  }
  if (width == header->width && height == header->height) return input;
  if (!header->palette().empty() || header->bits_per_sample != 1) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleRIELCAI::engine()");
    return nullptr;
  }
  // With noise reduction a gray image is worked on inverted and turned back
  // at the end.
  const bool invert = parameter_.passes != 0 && header->color_type() == CIP_ColorType_gray::instance();
  const bool enlarging = width > header->width || height > header->height;
  const uint64_t doublings =
      std::max(whole_doublings(header->width, width), whole_doublings(header->height, height));
  CIP_Engine* e = input;
  if (invert) e = CIP_Not(manager_).engine(e);
  if (e) e = as_gray(manager_, e);
  if (e && enlarging) {
    e = CIP_ScaleLCAI2Factor(manager_).engine(e, parameter_);
    for (uint64_t k = 1; e && k < doublings; ++k) {
      e = as_bilevel(manager_, e);
      if (e) e = as_gray(manager_, e);
      if (e) e = CIP_ScaleLCAI2Factor(manager_).engine(e, parameter_);
    }
  } else if (e) {
    // Not enlarging either way: one plain doubling before the reduction.
    e = CIP_ScaleLCAI2Factor(manager_).engine(e, CIP_LCAIParameter{0, 0, 0.5});
  }
  if (e) e = CIP_ScaleLI(manager_).engine(e, width, height);
  if (e) e = as_bilevel(manager_, e);
  if (e && invert) e = CIP_Not(manager_).engine(e);
  return e;
}

}  // namespace cip
