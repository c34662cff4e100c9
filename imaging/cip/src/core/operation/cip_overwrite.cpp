/*
 * Chooses the pixel engine that lays an overlay on a base image. Without a mask the choice is left
 * to CIP_OpPixelsUnMasked; with one, the base's data type and bits per sample select the sample
 * type CIP_OpPixelsMasked is instantiated with. A base that matches no case is reported and
 * answered with null.
 */
#include "core/operation/cip_overwrite.h"

#include "core/operation/cip_oppixelsmasked.h"
#include "core/operation/cip_oppixelsunmasked.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_Overwrite::engine(CIP_Engine* base, CIP_Engine* overlay, int64_t x, int64_t y) {
  return CIP_OpPixelsUnMasked<CIP_PixelOperator::Overwrite>(manager_).engine(base, overlay, x, y);
}

CIP_Engine* CIP_Overwrite::engine(CIP_Engine* base, CIP_Engine* overlay, CIP_Engine* mask, int64_t x, int64_t y) {
  // Only the base is tested here, since its header drives the choice below; overlay and mask go on
  // as given.
  if (!base || !base->header() || !base->header()->data_type()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Overwrite::engine()");
    return nullptr;
  }
  typedef CIP_PixelOperator::Overwrite Op;
  const CIP_Header& h = *base->header();
  if (h.data_type() == CIP_DataType_u_integer::instance()) {
    switch (h.bits_per_sample) {
      // 1-bit samples share the unsigned char instance with 8-bit ones.
      case 1:
      case 8: return CIP_OpPixelsMasked<Op, unsigned char>(manager_).engine(base, overlay, mask, x, y);
      case 16: return CIP_OpPixelsMasked<Op, unsigned short>(manager_).engine(base, overlay, mask, x, y);
      case 32: return CIP_OpPixelsMasked<Op, unsigned int>(manager_).engine(base, overlay, mask, x, y);
    }
  } else if (h.data_type() == CIP_DataType_s_integer::instance()) {
    switch (h.bits_per_sample) {
      case 8: return CIP_OpPixelsMasked<Op, signed char>(manager_).engine(base, overlay, mask, x, y);
      case 16: return CIP_OpPixelsMasked<Op, short>(manager_).engine(base, overlay, mask, x, y);
      case 32: return CIP_OpPixelsMasked<Op, int>(manager_).engine(base, overlay, mask, x, y);
    }
  }
  // A depth without a case leaves its switch and ends here too, for example signed 1-bit samples.
  CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_Overwrite::engine()");
  return nullptr;
}

}  // namespace cip
