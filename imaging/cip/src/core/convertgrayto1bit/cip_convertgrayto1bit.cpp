#include "core/convertgrayto1bit/cip_convertgrayto1bit.h"

#include "core/convertgrayto1bit/cip_convertgrayto1bitengine.h"
#include "framework/engine/cip_buildengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ConvertGrayTo1Bit::engine(CIP_Engine* input, uint64_t threshold, bool invert) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ConvertGrayTo1Bit::engine()");
    return nullptr;
  }
  if (input->header()->bits_per_sample == 1) return input;
  return build_engine<CIP_ConvertGrayTo1BitEngine>(input, threshold, invert);
}

}  // namespace cip
