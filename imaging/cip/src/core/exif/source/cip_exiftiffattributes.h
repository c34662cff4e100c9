// The TIFF tags of an Exif 0th or 1st directory.
#pragma once
#include "core/exif/source/cip_exifvaluekind.h"

#define CIP_EXIF_TIFF_TAGS(X)                            \
  X(256, ImageWidth, Integer, 0)                         \
  X(257, ImageLength, Integer, 0)                        \
  X(258, BitsPerSample, ShortList, 0)                    \
  X(259, Compression, Integer, -1)                       \
  X(262, PhotometricInterpretation, Integer, -1)         \
  X(274, Orientation, Integer, 0)                        \
  X(277, SamplesPerPixel, Short, 0)                      \
  X(284, PlanarConfiguration, Integer, 0)                \
  X(530, YCbCrSubSampling, ShortList, 0)                 \
  X(531, YCbCrPositioning, Integer, -1)                  \
  X(282, XResolution, Rational, 0)                       \
  X(283, YResolution, Rational, 0)                       \
  X(296, ResolutionUnit, Integer, -1)                    \
  X(273, StripOffsets, LongList, 0)                      \
  X(278, RowsPerStrip, Integer, -1)                      \
  X(279, StripByteCounts, LongList, 0)                   \
  X(513, JPEGInterchangeFormat, Long, 0)                 \
  X(514, JPEGInterchangeFormatLength, Long, 0)           \
  X(301, TransferFunction, ShortList, 0)                 \
  X(318, WhitePoint, RationalList, 0)                    \
  X(319, PrimaryChromaticities, RationalList, 0)         \
  X(529, YCbCrCoefficients, RationalList, 0)             \
  X(532, ReferenceBlackWhite, RationalList, 0)           \
  X(306, DateTime, Text, 0)                              \
  X(270, ImageDescription, Text, 0)                      \
  X(271, Make, Text, 0)                                  \
  X(272, Model, Text, 0)                                 \
  X(305, Software, Text, 0)                              \
  X(315, Artist, Text, 0)                                \
  X(33432, Copyright, Text, 0)

namespace cip {

class CIP_ExifTIFFAttributes : public CIP_Utility {
 public:
  explicit CIP_ExifTIFFAttributes(CIP_Manager* manager);
  CIP_ExifTIFFAttributes(const CIP_ExifTIFFAttributes&) = default;
  // Member-wise; a container that cannot take the copy reports and keeps going.
  CIP_ExifTIFFAttributes& operator=(const CIP_ExifTIFFAttributes&) = default;
  void clear() { *this = CIP_ExifTIFFAttributes(manager_); }
  // f(tag, name, member) for every member in table order.
  template <class F>
  void for_each(F&& f) {
    CIP_EXIF_TIFF_TAGS(CIP_EXIF_VISIT)
  }
  template <class F>
  void for_each(F&& f) const {
    CIP_EXIF_TIFF_TAGS(CIP_EXIF_VISIT)
  }

  CIP_EXIF_TIFF_TAGS(CIP_EXIF_DECLARE)
};

}  // namespace cip
