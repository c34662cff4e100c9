/*
 * Picks the scaler by encoding: run-length input goes to its own class, other input through a
 * height pass and a width pass chained here.
 */
#include "core/scale/source/cip_scaleand.h"

#include "core/scale/source/cip_scaleandtzrle.h"
#include "core/scale/source/cip_scaleheightand.h"
#include "core/scale/source/cip_scalewidthand.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleAND::engine(CIP_Engine* input, uint64_t width, uint64_t height) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleAND::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  if (header->encode_type() == CIP_EncodeType_tz_rle::instance())
    return CIP_ScaleANDTZRLE(manager_).engine(input, width, height);
  // Only a real reduction puts the height first. Otherwise the height pass comes last, where an
  // equal height returns its input and a larger one is accepted only for raw one-bit images.
  if (height < header->height) {
    CIP_Engine* scaled = CIP_ScaleHeightAND(manager_).engine(input, height);
    return CIP_ScaleWidthAND(manager_).engine(scaled, width);
  }
  CIP_Engine* scaled = CIP_ScaleWidthAND(manager_).engine(input, width);
  return CIP_ScaleHeightAND(manager_).engine(scaled, height);
}

}  // namespace cip
