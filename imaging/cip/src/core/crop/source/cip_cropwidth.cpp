#include "core/crop/source/cip_cropwidth.h"

#include "core/crop/source/cip_cropwidth1bitbs.h"
#include "core/crop/source/cip_cropwidth1bitis.h"
#include "core/crop/source/cip_cropwidth8xnbits.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_CropWidth::engine(CIP_Engine* input, uint64_t x, uint64_t width) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_CropWidth::engine()");
    return nullptr;
  }
  if (x == 0 && width >= header->width) return input;
  if (header->bits_per_sample == 1) {
    // x may lie past the image; the engine refuses it, so the bit offset is
    // taken modulo 8 without a product that could wrap.
    uint64_t bit = (x % 8) * (header->samples_per_pixel % 8) % 8;
    if (bit != 0) return CIP_CropWidth1BitIS(manager_).engine(input, x, width);
    return CIP_CropWidth1BitBS(manager_).engine(input, x, width);
  }
  return CIP_CropWidth8xNBits(manager_).engine(input, x, width);
}

}  // namespace cip
