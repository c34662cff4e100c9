/*
 * Chooses the rotation by bit depth first and by encoding second. Anything but 1 bit goes to the
 * 8- and 16-bit variant, which itself refuses other depths, while 1-bit data must be raw or
 * tz_rle. A missing input or header, or another 1-bit encoding, is reported and gives null.
 */
#include "core/rotate/source/cip_rotate90.h"

#include "core/rotate/source/cip_rotate90_1.h"
#include "core/rotate/source/cip_rotate90_8xn.h"
#include "core/rotate/source/cip_rotate90tzrle.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_Rotate90::engine(CIP_Engine* input, int64_t angle) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Rotate90::engine()");
    return nullptr;
  }
  if (header->bits_per_sample != 1) return CIP_Rotate90_8xN(manager_).engine(input, angle, 200);
  if (header->encode_type() == CIP_EncodeType_raw::instance()) return CIP_Rotate90_1(manager_).engine(input, angle, 64);
  if (header->encode_type() == CIP_EncodeType_tz_rle::instance()) return CIP_Rotate90TZRLE(manager_).engine(input, angle);
  CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_Rotate90::engine()");
  return nullptr;
}

}  // namespace cip
