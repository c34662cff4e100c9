/*
 * Turns a whole reduction factor into an output height and picks the averaging engine for the
 * sample size and sign.
 */
#include "core/scale/source/cip_scaleheightiar.h"

#include "core/scale/source/cip_scaleheightiarengine.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_ScaleHeightIAR::engine(CIP_Engine* input, uint64_t factor) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header || factor == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightIAR::engine()");
    return nullptr;
  }
  if (factor == 1) return input;
  // The engine receives this height, not the factor, and works out its own line count from it. Ten
  // lines by 4 give height 2, for which it averages five lines each; five lines by 8 give 0,
  // raised to 1, for which it averages all five.
  uint64_t size = header->height / factor;
  if (size == 0) size = 1;
  const uint16_t bits = header->bits_per_sample;
  if (bits != 8 && bits != 16) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleHeightIAR::engine()");
    return nullptr;
  }
  // Any type but u_integer takes the signed engines; their initiate refuses
  // what is not s_integer.
  if (header->data_type() == CIP_DataType_u_integer::instance())
    return bits == 8 ? build_engine<CIP_ScaleHeightIAREngine<unsigned char, unsigned long long>>(input, size)
                     : build_engine<CIP_ScaleHeightIAREngine<unsigned short, unsigned long long>>(input, size);
  return bits == 8 ? build_engine<CIP_ScaleHeightIAREngine<char, long long>>(input, size)
                   : build_engine<CIP_ScaleHeightIAREngine<short, long long>>(input, size);
}

}  // namespace cip
