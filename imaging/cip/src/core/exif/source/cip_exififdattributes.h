// The tags of an Exif private directory.
#pragma once
#include "core/exif/source/cip_exifvaluekind.h"

// Each row gives the Exif tag number, member name, value kind and start value, and a new tag needs
// only a new row. Rows are not sorted by number (40961 is followed by 42240 and then 37121), so a
// search must not assume order. Integer rows start at -1, except ColorSpace at 65280, because 0 is
// a real value for many of them, such as Flash 0 for a flash that did not fire. The Long rows for
// sensitivity start at 0xFFFFFFFF, the pixel dimensions at 0.
#define CIP_EXIF_IFD_TAGS(X)                              \
  X(36864, ExifVersion, ByteList, 0)                      \
  X(40960, FlashpixVersion, ByteList, 0)                  \
  X(40961, ColorSpace, Integer, 65280)                    \
  X(42240, Gamma, Rational, 0)                            \
  X(37121, ComponentsConfiguration, ByteList, 0)          \
  X(37122, CompressedBitsPerPixel, Rational, 0)           \
  X(40962, PixelXDimension, Long, 0)                      \
  X(40963, PixelYDimension, Long, 0)                      \
  X(37500, MakerNote, ByteList, 0)                        \
  X(37510, UserComment, ByteList, 0)                      \
  X(40964, RelatedSoundFile, Text, 0)                     \
  X(36867, DateTimeOriginal, Text, 0)                     \
  X(36868, DateTimeDigitized, Text, 0)                    \
  X(37520, SubSecTime, Text, 0)                           \
  X(37521, SubSecTimeOriginal, Text, 0)                   \
  X(37522, SubSecTimeDigitized, Text, 0)                  \
  X(33434, ExposureTime, Rational, 0)                     \
  X(33437, FNumber, Rational, 0)                          \
  X(34850, ExposureProgram, Integer, -1)                  \
  X(34852, SpectralSensitivity, Text, 0)                  \
  X(34855, PhotographicSensitivity, ShortList, 0)         \
  X(34856, OECF, ByteList, 0)                             \
  X(34864, SensitivityType, Integer, -1)                  \
  X(34865, StandardOutputSensitivity, Long, 0xFFFFFFFF)   \
  X(34866, RecommendedExposureIndex, Long, 0xFFFFFFFF)    \
  X(34867, ISOSpeed, Long, 0xFFFFFFFF)                    \
  X(34868, ISOSpeedLatitudeyyy, Long, 0xFFFFFFFF)         \
  X(34869, ISOSpeedLatitudezzz, Long, 0xFFFFFFFF)         \
  X(37377, ShutterSpeedValue, SRational, 0)               \
  X(37378, ApertureValue, Rational, 0)                    \
  X(37379, BrightnessValue, SRational, 0)                 \
  X(37380, ExposureBiasValue, SRational, 0)               \
  X(37381, MaxApertureValue, Rational, 0)                 \
  X(37382, SubjectDistance, Rational, 0)                  \
  X(37383, MeteringMode, Integer, -1)                     \
  X(37384, LightSource, Integer, -1)                      \
  X(37385, Flash, Integer, -1)                            \
  X(37386, FocalLength, Rational, 0)                      \
  X(37396, SubjectArea, ShortList, 0)                     \
  X(41483, FlashEnergy, Rational, 0)                      \
  X(41484, SpatialFrequencyResponse, ByteList, 0)         \
  X(41486, FocalPlaneXResolution, Rational, 0)            \
  X(41487, FocalPlaneYResolution, Rational, 0)            \
  X(41488, FocalPlaneResolutionUnit, Integer, -1)         \
  X(41492, SubjectLocation, ShortList, 0)                 \
  X(41493, ExposureIndex, Rational, 0)                    \
  X(41495, SensingMethod, Integer, -1)                    \
  X(41728, FileSource, Integer, -1)                       \
  X(41729, SceneType, Integer, -1)                        \
  X(41730, CFAPattern, ByteList, 0)                       \
  X(41985, CustomRendered, Integer, -1)                   \
  X(41986, ExposureMode, Integer, -1)                     \
  X(41987, WhiteBalance, Integer, -1)                     \
  X(41988, DigitalZoomRatio, Rational, 0)                 \
  X(41989, FocalLengthIn35mmFilm, Integer, -1)            \
  X(41990, SceneCaptureType, Integer, -1)                 \
  X(41991, GainControl, Integer, -1)                      \
  X(41992, Contrast, Integer, -1)                         \
  X(41993, Saturation, Integer, -1)                       \
  X(41994, Sharpness, Integer, -1)                        \
  X(41995, DeviceSettingDescription, ByteList, 0)         \
  X(41996, SubjectDistanceRange, Integer, -1)             \
  X(42016, ImageUniqueID, Text, 0)                        \
  X(42032, CameraOwnerName, Text, 0)                      \
  X(42033, BodySerialNumber, Text, 0)                     \
  X(42034, LensSpecification, RationalList, 0)            \
  X(42035, LensMake, Text, 0)                             \
  X(42036, LensModel, Text, 0)                            \
  X(42037, LensSerialNumber, Text, 0)

namespace cip {

// The constructor, the declarations, has_any_value and both for_each forms all expand the same
// list, so they cannot disagree about which tags exist.
class CIP_ExifIFDAttributes : public CIP_Utility {
 public:
  // Sets every member to its row's start value, the state that has_any_value treats as empty.
  explicit CIP_ExifIFDAttributes(CIP_Manager* manager);
  // Copies member by member, so a copy of an untouched object still counts as having no value.
  CIP_ExifIFDAttributes(const CIP_ExifIFDAttributes&) = default;
  // Used by clear and by the assignment of a whole CIP_ExifAttributes.
  CIP_ExifIFDAttributes& operator=(const CIP_ExifIFDAttributes&) = default;
  // Replaces all members with those of a newly built object, after which has_any_value is false
  // again. Resetting to zero instead would not do, since -1, 65280 and 0xFFFFFFFF are start values
  // too.
  void clear() { *this = CIP_ExifIFDAttributes(manager_); }
  // True when some member no longer holds its start value: real Exif data.
  bool has_any_value() const;
  // Goes through the rows from ExifVersion to LensSerialNumber, whether or not a member has been
  // given a value.
  template <class F>
  void for_each(F&& f) {
    CIP_EXIF_IFD_TAGS(CIP_EXIF_VISIT)
  }
  // Lets a caller with a constant object go through the same rows in the same order.
  template <class F>
  void for_each(F&& f) const {
    CIP_EXIF_IFD_TAGS(CIP_EXIF_VISIT)
  }

  // Members are declared in row order, which is also the order in which the constructor
  // initialises them, so moving a row changes both together. They are public, and code such as
  // CIP_ExifAttributes reads directory members directly by name, so renaming a row renames the
  // member for its users.
  CIP_EXIF_IFD_TAGS(CIP_EXIF_DECLARE)
};

}  // namespace cip
