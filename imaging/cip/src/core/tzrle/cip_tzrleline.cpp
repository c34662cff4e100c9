/*
 * Narrows the base class test to 1-bit, single-sample tz_rle; both initiate() overloads reach it
 * virtually.
 */
#include "core/tzrle/cip_tzrleline.h"

namespace cip {

bool CIP_TZRLELine::check(const CIP_Header* header) const {
  return CIP_TZRLELineBase<CIP_TZRLERun, CIP_TZRLERunVector>::check(header) && header->samples_per_pixel == 1 &&
         header->bits_per_sample == 1 && header->encode_type() == CIP_EncodeType_tz_rle::instance();
}

}  // namespace cip
