/*
 * Initialises the private directory's members and tests them for values, both by expanding the tag
 * list.
 */
#include "core/exif/source/cip_exififdattributes.h"

namespace cip {

CIP_ExifIFDAttributes::CIP_ExifIFDAttributes(CIP_Manager* manager)
    : CIP_Utility(manager) CIP_EXIF_IFD_TAGS(CIP_EXIF_INIT) {}

bool CIP_ExifIFDAttributes::has_any_value() const {
  // Returns from inside the expansion at the first member with a value.
  CIP_EXIF_IFD_TAGS(CIP_EXIF_ANY)
  return false;
}

}  // namespace cip
