/*
 * Narrows an image to a band of lines, returning the input itself when nothing would be cut.
 */
#include "core/crop/source/cip_cropheight.h"

#include "core/crop/source/cip_cropheightengine.h"
#include "framework/engine/cip_buildengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_CropHeight::engine(CIP_Engine* input, uint64_t y, uint64_t height) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_CropHeight::engine()");
    return nullptr;
  }
  // A y past the last line isn't caught here; the engine's initiate refuses it.
  if (y == 0 && height >= header->height) return input;
  return build_engine<CIP_CropHeightEngine>(input, y, height);
}

}  // namespace cip
