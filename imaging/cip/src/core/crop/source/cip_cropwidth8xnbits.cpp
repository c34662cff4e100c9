/*
 * Builds the crop engine for samples of whole bytes behind an input that has a header.
 */
#include "core/crop/source/cip_cropwidth8xnbits.h"

#include "core/crop/source/cip_cropwidth8xnbitsengine.h"
#include "framework/engine/cip_buildengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_CropWidth8xNBits::engine(CIP_Engine* input, uint64_t x, uint64_t width) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_CropWidth8xNBits::engine()");
    return nullptr;
  }
  // Depth, data type and window are checked later, in the engine's initiate.
  return build_engine<CIP_CropWidth8xNBitsEngine>(input, x, width);
}

}  // namespace cip
