// The tags of an Exif interoperability directory.
#pragma once
#include "core/exif/source/cip_exifvaluekind.h"

#define CIP_EXIF_INTEROPERABILITY_TAGS(X)      \
  X(1, InteroperabilityIndex, Text, 0)         \
  X(2, InteroperabilityVersion, ByteList, 0)

namespace cip {

class CIP_ExifInteroperabilityAttributes : public CIP_Utility {
 public:
  explicit CIP_ExifInteroperabilityAttributes(CIP_Manager* manager);
  CIP_ExifInteroperabilityAttributes(const CIP_ExifInteroperabilityAttributes&) = default;
  CIP_ExifInteroperabilityAttributes& operator=(const CIP_ExifInteroperabilityAttributes&) = default;
  void clear() { *this = CIP_ExifInteroperabilityAttributes(manager_); }
  template <class F>
  void for_each(F&& f) {
    CIP_EXIF_INTEROPERABILITY_TAGS(CIP_EXIF_VISIT)
  }
  template <class F>
  void for_each(F&& f) const {
    CIP_EXIF_INTEROPERABILITY_TAGS(CIP_EXIF_VISIT)
  }

  CIP_EXIF_INTEROPERABILITY_TAGS(CIP_EXIF_DECLARE)
};

}  // namespace cip
