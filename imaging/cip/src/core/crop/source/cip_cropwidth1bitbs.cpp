/*
 * Builds the byte-copying crop engine for 1-bit lines behind an input that has a header.
 */
#include "core/crop/source/cip_cropwidth1bitbs.h"

#include "core/crop/source/cip_cropwidth1bitbsengine.h"
#include "framework/engine/cip_buildengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_CropWidth1BitBS::engine(CIP_Engine* input, uint64_t x, uint64_t width) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_CropWidth1BitBS::engine()");
    return nullptr;
  }
  // The window is checked in the engine's initiate, which refuses a width of 0.
  return build_engine<CIP_CropWidth1BitBSEngine>(input, x, width);
}

}  // namespace cip
