/*
 * Chooses the engines for a linear-interpolation resize from the input's header and the target
 * size, and builds them; no sample is handled here. When both sides shrink, one engine does the
 * whole job. Otherwise a width and a height pass are chained, the second taking the engine that
 * the first returned as its input.
 */
#include "core/scale/source/cip_scaleli.h"

#include "core/scale/source/cip_scaleheightli.h"
#include "core/scale/source/cip_scalennmapping.h"
#include "core/scale/source/cip_scaleshrinkli.h"
#include "core/scale/source/cip_scaless.h"
#include "core/scale/source/cip_scalewidthli.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleLI::engine(CIP_Engine* input, uint64_t width, uint64_t height, bool use_fixed_real) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleLI::engine()");
    return nullptr;
  }
  const uint64_t old_width = header->width, old_height = header->height;
  // Both tests are strict, so 800 x 600 to 800 x 300 is not a reduction of both sides and takes
  // two passes.
  if (height < old_height && width < old_width) {
    const double rx = static_cast<double>(old_width) / static_cast<double>(width);
    const double ry = static_cast<double>(old_height) / static_cast<double>(height);
    // A zero target makes its ratio infinite, which is never whole, so that request goes on to the
    // shrink engine.
    const uint32_t nx = cip_scale_nearest_factor(rx), ny = cip_scale_nearest_factor(ry);
    // An odd whole factor samples the centre pixel of each cell exactly, so
    // subsampling gives the interpolated image.
    if (cip_scale_is_whole(rx, nx) && cip_scale_is_whole(ry, ny) && nx % 2 == 1 && ny % 2 == 1 &&
        (header->bits_per_sample == 8 || header->bits_per_sample == 16))
      return CIP_ScaleSS(manager_).engine(input, nx, ny, nx / 2, ny / 2);
    return CIP_ScaleShrinkLI(manager_).engine(input, width, height, use_fixed_real);
  }
  // The shrinking height goes first, so the width pass has fewer lines to work on.
  if (height < old_height) {
    CIP_Engine* scaled = CIP_ScaleHeightLI(manager_).engine(input, height, use_fixed_real);
    return CIP_ScaleWidthLI(manager_).engine(scaled, width, use_fixed_real);
  }
  CIP_Engine* scaled = CIP_ScaleWidthLI(manager_).engine(input, width, use_fixed_real);
  return CIP_ScaleHeightLI(manager_).engine(scaled, height, use_fixed_real);
}

}  // namespace cip
