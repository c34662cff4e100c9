#include "core/exif/source/cip_exifinteroperabilityattributes.h"

namespace cip {

CIP_ExifInteroperabilityAttributes::CIP_ExifInteroperabilityAttributes(CIP_Manager* manager)
    : CIP_Utility(manager) CIP_EXIF_INTEROPERABILITY_TAGS(CIP_EXIF_INIT) {}

}  // namespace cip
