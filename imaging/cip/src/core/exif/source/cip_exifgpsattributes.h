// The tags of an Exif GPS directory.
#pragma once
#include "core/exif/source/cip_exifvaluekind.h"

// Each row gives the Exif tag number, member name, value kind and start value. The constructor,
// the member declarations and both for_each forms expand this one list, so a new tag needs only a
// new row. The two Integer rows start at -1 because 0 is a real value for them, such as above sea
// level for GPSAltitudeRef. Every row but the last must end in a backslash, or the list is cut
// short.
#define CIP_EXIF_GPS_TAGS(X)                      \
  X(0, GPSVersionID, ByteList, 0)                 \
  X(1, GPSLatitudeRef, Text, 0)                   \
  X(2, GPSLatitude, RationalList, 0)              \
  X(3, GPSLongitudeRef, Text, 0)                  \
  X(4, GPSLongitude, RationalList, 0)             \
  X(5, GPSAltitudeRef, Integer, -1)               \
  X(6, GPSAltitude, Rational, 0)                  \
  X(7, GPSTimeStamp, RationalList, 0)             \
  X(8, GPSSatellites, Text, 0)                    \
  X(9, GPSStatus, Text, 0)                        \
  X(10, GPSMeasureMode, Text, 0)                  \
  X(11, GPSDOP, Rational, 0)                      \
  X(12, GPSSpeedRef, Text, 0)                     \
  X(13, GPSSpeed, Rational, 0)                    \
  X(14, GPSTrackRef, Text, 0)                     \
  X(15, GPSTrack, Rational, 0)                    \
  X(16, GPSImgDirectionRef, Text, 0)              \
  X(17, GPSImgDirection, Rational, 0)             \
  X(18, GPSMapDatum, Text, 0)                     \
  X(19, GPSDestLatitudeRef, Text, 0)              \
  X(20, GPSDestLatitude, RationalList, 0)         \
  X(21, GPSDestLongitudeRef, Text, 0)             \
  X(22, GPSDestLongitude, RationalList, 0)        \
  X(23, GPSDestBearingRef, Text, 0)               \
  X(24, GPSDestBearing, Rational, 0)              \
  X(25, GPSDestDistanceRef, Text, 0)              \
  X(26, GPSDestDistance, Rational, 0)             \
  X(27, GPSProcessingMethod, ByteList, 0)         \
  X(28, GPSAreaInformation, ByteList, 0)          \
  X(29, GPSDateStamp, Text, 0)                    \
  X(30, GPSDifferential, Integer, -1)             \
  X(31, GPSHPositioningError, Rational, 0)

namespace cip {

class CIP_ExifGPSAttributes : public CIP_Utility {
 public:
  explicit CIP_ExifGPSAttributes(CIP_Manager* manager);
  CIP_ExifGPSAttributes(const CIP_ExifGPSAttributes&) = default;
  // clear relies on this, as does the assignment of a whole CIP_ExifAttributes.
  CIP_ExifGPSAttributes& operator=(const CIP_ExifGPSAttributes&) = default;
  // Assigns a newly built object, so start values are set in one place, the constructor, and a new
  // row is reset without a change here.
  void clear() { *this = CIP_ExifGPSAttributes(manager_); }
  template <class F>
  void for_each(F&& f) {
    CIP_EXIF_GPS_TAGS(CIP_EXIF_VISIT)
  }
  // Visits the rows in the same order as the form above, but on constant members.
  template <class F>
  void for_each(F&& f) const {
    CIP_EXIF_GPS_TAGS(CIP_EXIF_VISIT)
  }

  CIP_EXIF_GPS_TAGS(CIP_EXIF_DECLARE)
};

}  // namespace cip
