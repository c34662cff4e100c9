/*
 * Returns the input itself when the width is unchanged and otherwise builds the run-length OR
 * engine, for larger and smaller widths alike; a null input or header is reported and gives null.
 */
#include "core/scale/source/cip_scalewidthortzrle.h"

#include "core/scale/source/cip_scalewidthortzrleengine.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_ScaleWidthORTZRLE::engine(CIP_Engine* input, uint64_t width) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthORTZRLE::engine()");
    return nullptr;
  }
  if (width == input->header()->width) return input;
  // The engine's initiate checks the format.
  return build_engine<CIP_ScaleWidthORTZRLEEngine>(input, width);
}

}  // namespace cip
