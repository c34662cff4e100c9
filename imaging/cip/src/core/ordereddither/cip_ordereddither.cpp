/*
 * Picks the dither engine by the input's sample size, or hands the input back when it is already
 * 1-bit with one sample per pixel.
 */
#include "core/ordereddither/cip_ordereddither.h"

#include "core/ordereddither/cip_orderedditherengine.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_OrderedDither::engine(CIP_Engine* input, const CIP_Kernel<unsigned short>& kernel) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_OrderedDither::engine()");
    return nullptr;
  }
  if (header->bits_per_sample == 1 && header->samples_per_pixel == 1) return input;
  if (header->bits_per_sample == 8) return build_engine<CIP_OrderedDitherEngine<unsigned char>>(input, kernel);
  // Every other depth lands here too; the engine's initiate() accepts 16 bits only.
  return build_engine<CIP_OrderedDitherEngine<unsigned short>>(input, kernel);
}

}  // namespace cip
