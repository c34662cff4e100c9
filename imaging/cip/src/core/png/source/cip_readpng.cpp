/*
 * Turns a PNG storage into a row engine by handing it to the interlaced or the non-interlaced
 * reader. When no info is given, one is loaded first and the same path follows.
 */
#include "core/png/source/cip_readpng.h"

#include "core/png/source/cip_pnginfo.h"
#include "core/png/source/cip_readpnginterlace.h"
#include "core/png/source/cip_readpngnoninterlace.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ReadPNG::engine(CIP_InputStorage* storage, const CIP_PNGInfo& info) {
  if (!info.loaded() || !info.header().is_valid()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadPNG::engine()");
    return nullptr;
  }
  // The load stores only 0 or 1 here, so the flag settles the choice.
  if (info.interlaced() == 1) return CIP_ReadPNGInterlace(manager_).engine(storage, info);
  return CIP_ReadPNGNoninterlace(manager_).engine(storage, info);
}

CIP_Engine* CIP_ReadPNG::engine(CIP_InputStorage* storage) {
  CIP_PNGInfo info(manager_);
  if (!info.load(storage)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_FORMAT, "CIP_ReadPNG::engine()");
    return nullptr;
  }
  return engine(storage, info);
}

}  // namespace cip
