#include "core/exif/source/cip_exiftiffattributes.h"

namespace cip {

CIP_ExifTIFFAttributes::CIP_ExifTIFFAttributes(CIP_Manager* manager)
    : CIP_Utility(manager) CIP_EXIF_TIFF_TAGS(CIP_EXIF_INIT) {}

}  // namespace cip
