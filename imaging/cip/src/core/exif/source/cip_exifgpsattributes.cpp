/*
 * Initialises the GPS members by expanding the tag list once.
 */
#include "core/exif/source/cip_exifgpsattributes.h"

namespace cip {

CIP_ExifGPSAttributes::CIP_ExifGPSAttributes(CIP_Manager* manager)
    : CIP_Utility(manager) CIP_EXIF_GPS_TAGS(CIP_EXIF_INIT) {}

}  // namespace cip
