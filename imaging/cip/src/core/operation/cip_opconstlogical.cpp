/*
 * Chooses the constant engine by sample depth, after checking that the constant fits the depth. A
 * constant that would change nothing skips the engine altogether.
 */
#include "core/operation/cip_opconstlogical.h"

#include "core/operation/cip_opconstengine.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

template <class OPBin>
CIP_Engine* CIP_OpConstLogical<OPBin>::engine(CIP_Engine* input, uint32_t constant) {
  static const char* const kWhere = "CIP_OpConstLogical::engine()";
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere, 41);
    return nullptr;
  }
  // AND with all ones changes nothing.
  const uint16_t bits = header->bits_per_sample;
  // The caller gets its own input back here, so the result is not always a new engine.
  if ((bits == 8 && constant == 0xFF) || (bits == 16 && constant == 0xFFFF)) return input;
  if (bits == 8) {
    if (constant > 0xFF) {
      CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere, 92);
      return nullptr;
    }
    return build_engine<CIP_OpConstEngine<OPBin, unsigned char>>(input, constant);
  }
  // Every depth other than 8 arrives here; one that is not 16 is refused by the engine's initiate.
  if (constant > 0xFFFF) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere, 92);
    return nullptr;
  }
  return build_engine<CIP_OpConstEngine<OPBin, unsigned short>>(input, constant);
}

template class CIP_OpConstLogical<CIP_PixelOperator::And>;

}  // namespace cip
