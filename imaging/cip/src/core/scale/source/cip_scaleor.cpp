/*
 * Sends run-length input to the run-length scaler and other input through two one-axis passes, the
 * second fed by the engine of the first.
 */
#include "core/scale/source/cip_scaleor.h"

#include "core/scale/source/cip_scaleortzrle.h"
#include "core/scale/source/cip_scaleheightor.h"
#include "core/scale/source/cip_scalewidthor.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleOR::engine(CIP_Engine* input, uint64_t width, uint64_t height) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleOR::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  // The run-length scaler settles the order of its own passes, so both sizes go on as they came.
  if (header->encode_type() == CIP_EncodeType_tz_rle::instance())
    return CIP_ScaleORTZRLE(manager_).engine(input, width, height);
  if (height < header->height) {
    CIP_Engine* scaled = CIP_ScaleHeightOR(manager_).engine(input, height);
    return CIP_ScaleWidthOR(manager_).engine(scaled, width);
  }
  CIP_Engine* scaled = CIP_ScaleWidthOR(manager_).engine(input, width);
  return CIP_ScaleHeightOR(manager_).engine(scaled, height);
}

}  // namespace cip
