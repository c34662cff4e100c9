/*
 * Defines three equal rationals, each half 0xFFFFFFFF, which the two-argument constructor marks as
 * set.
 */
#include "framework/container/cip_exifrational.h"

namespace cip {

const CIP_ExifRational<unsigned> CIP_EXIF_RATIONAL_UNKNOWN[3] = {
    {0xFFFFFFFFu, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu}};

}  // namespace cip
