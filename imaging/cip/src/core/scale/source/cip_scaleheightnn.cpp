#include "core/scale/source/cip_scaleheightnn.h"

#include "core/scale/source/cip_scaleheightire.h"
#include "core/scale/source/cip_scaleheightnnengine.h"
#include "framework/engine/cip_buildengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleHeightNN::engine(CIP_Engine* input, uint64_t height) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleHeightNN::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  const uint64_t old_height = header->height;
  if (height == old_height) return input;
  // A whole multiple (a new height of 0 counts) repeats pixels; its factor 0 is
  // refused there. An input of height 0 has no multiples.
  if (old_height != 0 && height % old_height == 0)
    return CIP_ScaleHeightIRE(manager_).engine(input, height / old_height);
  return build_engine<CIP_ScaleHeightNNEngine>(input, height);
}

}  // namespace cip
