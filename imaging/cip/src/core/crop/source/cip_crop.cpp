#include "core/crop/source/cip_crop.h"

#include "core/crop/source/cip_cropheight.h"
#include "core/crop/source/cip_cropwidth.h"
#include "core/tzrle/cip_croptzrle.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_Crop::engine(CIP_Engine* input, uint64_t x, uint64_t y, uint64_t width, uint64_t height) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Crop::engine()");
    return nullptr;
  }
  if (header->encode_type() == CIP_EncodeType_tz_rle::instance()) {
    if (x > 0xFFFFFFFFu || y > 0xFFFFFFFFu) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_Crop::engine()");
      return nullptr;
    }
    // The run-length crop works in 32 bits: cut at the edge here, so that a
    // huge size is never narrowed into a small one.
    if (x < header->width && width > header->width - x) width = header->width - x;
    if (y < header->height && height > header->height - y) height = header->height - y;
    return CIP_CropTZRLE(manager_).engine(input, x, y, width, height);
  }
  CIP_Engine* lines = CIP_CropHeight(manager_).engine(input, y, height);
  return CIP_CropWidth(manager_).engine(lines, x, width);
}

}  // namespace cip
