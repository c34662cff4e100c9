/*
 * Builds the engine or pair of engines for a nearest-neighbour resize. The encoding decides first,
 * then whether both sides shrink, and last whether the ratios are whole. Where two passes are
 * needed, the engine of the first becomes the input of the second.
 */
#include "core/scale/source/cip_scalenn.h"

#include "core/scale/source/cip_scaleheightnn.h"
#include "core/scale/source/cip_scalennmapping.h"
#include "core/scale/source/cip_scalenntzrle.h"
#include "core/scale/source/cip_scaleshrinknn.h"
#include "core/scale/source/cip_scaless.h"
#include "core/scale/source/cip_scalewidthnn.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleNN::engine(CIP_Engine* input, uint64_t width, uint64_t height) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleNN::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  // Tested before any size, so run-length input takes this way for enlargements and unchanged
  // sizes too.
  if (header->encode_type() == CIP_EncodeType_tz_rle::instance())
    return CIP_ScaleNNTZRLE(manager_).engine(input, width, height);
  const uint64_t old_width = header->width, old_height = header->height;
  if (width < old_width && height < old_height) {
    const double rx = static_cast<double>(old_width) / static_cast<double>(width);
    const double ry = static_cast<double>(old_height) / static_cast<double>(height);
    // Even factors qualify as well: 1000 to 250 gives factor 4 and offset 2, the pixel that the
    // mapping position 4 x 0.5 also picks.
    const uint32_t nx = cip_scale_nearest_factor(rx), ny = cip_scale_nearest_factor(ry);
    // Whole factors on 8- or 16-bit samples: take the middle pixel of each cell.
    if (cip_scale_is_whole(rx, nx) && cip_scale_is_whole(ry, ny) &&
        (header->bits_per_sample == 8 || header->bits_per_sample == 16))
      return CIP_ScaleSS(manager_).engine(input, nx, ny, nx / 2, ny / 2);
    return CIP_ScaleShrinkNN(manager_).engine(input, width, height);
  }
  if (height < old_height) {
    CIP_Engine* scaled = CIP_ScaleHeightNN(manager_).engine(input, height);
    return CIP_ScaleWidthNN(manager_).engine(scaled, width);
  }
  // Here the height stays or grows, so the width pass runs first, on the old number of lines.
  CIP_Engine* scaled = CIP_ScaleWidthNN(manager_).engine(input, width);
  return CIP_ScaleHeightNN(manager_).engine(scaled, height);
}

}  // namespace cip
