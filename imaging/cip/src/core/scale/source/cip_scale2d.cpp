/*
 * Chains two one-direction passes, the second engine reading the output of the first.
 */
#include "core/scale/source/cip_scale2d.h"

#include "core/scale/source/cip_scaleheight2d.h"
#include "core/scale/source/cip_scalewidth2d.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_Scale2D::engine(CIP_Engine* input, uint64_t width, uint64_t height) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Scale2D::engine()", 63);
    return nullptr;
  }
  // Going from 100 to 50 lines, the width pass handles only 50. At an equal or larger height the
  // width goes first, so it never works on added lines.
  if (height < header->height) {
    CIP_Engine* scaled = CIP_ScaleHeight2D(manager_).engine(input, height);
    return CIP_ScaleWidth2D(manager_).engine(scaled, width);
  }
  CIP_Engine* scaled = CIP_ScaleWidth2D(manager_).engine(input, width);
  return CIP_ScaleHeight2D(manager_).engine(scaled, height);
}

}  // namespace cip
