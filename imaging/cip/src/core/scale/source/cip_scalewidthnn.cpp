#include "core/scale/source/cip_scalewidthnn.h"

#include "core/scale/source/cip_scalewidthire.h"
#include "core/scale/source/cip_scalewidthnnengine.h"
#include "framework/engine/cip_buildengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleWidthNN::engine(CIP_Engine* input, uint64_t width) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthNN::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  const uint64_t old_width = header->width;
  if (width == old_width) return input;
  // A whole multiple (a new width of 0 counts) repeats pixels; its factor 0 is
  // refused there. An input of width 0 has no multiples.
  if (old_width != 0 && width % old_width == 0) return CIP_ScaleWidthIRE(manager_).engine(input, width / old_width);
  return build_engine<CIP_ScaleWidthNNEngine>(input, width);
}

}  // namespace cip
