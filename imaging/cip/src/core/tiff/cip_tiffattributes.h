// The tag values of one TIFF page, and how they map to an image header.
#pragma once
#include "core/tiff/cip_tiffrational.h"
#include "framework/base/cip_header.h"
#include "framework/container/cip_basicstring.h"
#include "framework/container/cip_vector.h"

namespace cip {

class CIP_TIFFImageFileDirectory;

// CIP_TIFFInfo derives from this class and works on its fields in place: get_tags() fills them,
// then set_default() and validate() change them, and to_header() reads the result. After a
// successful load a field may therefore differ from the tag in the file.
class CIP_TIFFAttributes {
 public:
  // The values are separate bits, so a reduced-size mask is 1 | 4 = 5. The fixed underlying type
  // lets the enum hold such sums.
  enum NewSubfileType : int32_t { subfile_reduced = 1, subfile_page = 2, subfile_mask = 4 };
  enum Compression : int32_t {
    // Kept apart from compression_none so that a missing tag stays visible;
    // cip_tiff_is_uncompressed() accepts both.
    compression_absent = -1,
    compression_none = 1,
    compression_ccitt_rle = 2,
    compression_ccitt_t4 = 3,
    compression_ccitt_t6 = 4,
    compression_lzw = 5,
    compression_ojpeg = 6,
    compression_jpeg = 7,
    compression_deflate = 8,
    compression_jbig = 9,
    compression_jbig_color = 10,
    compression_packbits = 32773,
    compression_deflate_old = 32946,
  };
  enum PhotometricInterpretation : int32_t {
    // Zero is a real value here (min_is_white), so absence needs a negative marker. set_default()
    // replaces it with a guess from the sample count.
    photometric_absent = -1,
    photometric_min_is_white = 0,
    photometric_min_is_black = 1,
    photometric_rgb = 2,
    photometric_palette = 3,
    photometric_mask = 4,
    photometric_separated = 5,
    photometric_ycbcr = 6,
    photometric_cielab = 8,
    photometric_icclab = 9,
    photometric_itulab = 10,
  };
  enum PlanarConfiguration : int32_t { planar_chunky = 1, planar_separate = 2 };
  enum FillOrder : int32_t { fill_absent = 0, fill_msb_first = 1, fill_lsb_first = 2 };
  enum Orientation : int32_t { orientation_absent = 0, orientation_top_left = 1 };
  enum Predictor : int32_t { predictor_absent = 0, predictor_none = 1, predictor_horizontal = 2 };
  // Absent and none differ: set_default() turns an absent unit into inches, while unit_none stays
  // and gives a resolution without a physical unit.
  enum ResolutionUnit : int32_t { unit_absent = -1, unit_none = 1, unit_inch = 2, unit_centimetre = 3 };
  enum T4Options : int32_t { t4_two_dimensional = 1, t4_uncompressed = 2, t4_fill_bits = 4 };
  enum T6Options : int32_t { t6_uncompressed = 2 };
  enum YCbCrPositioning : int32_t { ycbcr_centred = 1, ycbcr_cosited = 2 };
  enum ExtraSample : int32_t { extra_unspecified = 0, extra_associated_alpha = 1, extra_unassociated_alpha = 2 };

  explicit CIP_TIFFAttributes(CIP_Manager* manager);
  CIP_TIFFAttributes(const CIP_TIFFAttributes& other) = default;
  CIP_TIFFAttributes& operator=(const CIP_TIFFAttributes& other);
  virtual ~CIP_TIFFAttributes() = default;

  // Resets every value, then reads the page's tags from the directory.
  bool get_tags(CIP_TIFFImageFileDirectory& directory);
  // Adds the tags worth writing to the directory.
  bool put_tags(CIP_TIFFImageFileDirectory& directory);
  bool to_header(CIP_Header& header);
  const CIP_ColorType* color_type() const;
  const CIP_EncodeType* encode_type() const;
  bool palette(CIP_Header::CIP_Palette& palette) const;
  // Strips of one plane; 1 when RowsPerStrip is absent or the image empty.
  uint32_t strips_per_image() const;
  bool is_subsampled() const;

  NewSubfileType new_subfile_type;
  uint32_t image_width;
  uint32_t image_length;
  // Holds one entry per sample once validate() has passed; before that it may be empty or of
  // another length.
  CIP_Vector<uint16_t> bits_per_sample;
  uint16_t samples_per_pixel;
  PlanarConfiguration planar_configuration;
  Compression compression;
  Orientation orientation;
  FillOrder fill_order;
  YCbCrPositioning ycbcr_positioning;
  // Horizontal factor first, then vertical. validate() fills in a missing pair for YCbCr pages and
  // refuses a single value.
  CIP_Vector<uint16_t> ycbcr_sub_sampling;
  CIP_TIFFRational<unsigned> x_resolution;
  CIP_TIFFRational<unsigned> y_resolution;
  ResolutionUnit resolution_unit;
  T4Options t4_options;
  T6Options t6_options;
  // 0xFFFFFFFF stands for one strip over the whole image and becomes image_length in
  // set_default(). After validate() the value lies between 1 and image_length.
  uint32_t rows_per_strip;
  uint32_t tile_width;
  CIP_Vector<ExtraSample> extra_samples;
  Predictor predictor;
  // With separate planes the strips of each plane follow one another, so three planes of 4 strips
  // need 12 entries.
  CIP_Vector<uint32_t> strip_offsets;
  // May be absent in the file; validate() then puts a zero for each offset, so a zero can mean an
  // unknown size.
  CIP_Vector<uint32_t> strip_byte_counts;
  uint32_t jpeg_interchange_format;
  uint32_t jpeg_interchange_format_length;
  CIP_Vector<uint8_t> jpeg_tables;
  PhotometricInterpretation photometric_interpretation;
  // All reds, then all greens, then all blues: an 8-bit palette has 3 * 256 = 768 values.
  CIP_Vector<uint16_t> color_map;
  CIP_Vector<uint16_t> transfer_function;
  CIP_Vector<CIP_TIFFRational<unsigned>> white_point;
  CIP_Vector<CIP_TIFFRational<unsigned>> primary_chromaticities;
  CIP_Vector<CIP_TIFFRational<unsigned>> ycbcr_coefficients;
  CIP_Vector<CIP_TIFFRational<unsigned>> reference_black_white;
  CIP_BasicString<char> image_description;
  CIP_BasicString<char> make;
  CIP_BasicString<char> model;
  CIP_BasicString<char> document_name;
  CIP_BasicString<char> page_name;
  CIP_BasicString<char> software;
  CIP_BasicString<char> date_time;
  CIP_BasicString<char> artist;
  CIP_BasicString<char> host_computer;
  CIP_BasicString<char> copyright;
  CIP_Vector<uint32_t> sub_ifds;

 protected:
  // The distinct name keeps manager_ unambiguous in CIP_TIFFInfo, which inherits that member
  // through its other base.
  CIP_Manager* attributes_manager_;
};

inline bool cip_tiff_is_uncompressed(int32_t compression) {
  return compression == CIP_TIFFAttributes::compression_absent || compression == CIP_TIFFAttributes::compression_none;
}

// 2 to the power bits, saturated; bits come from files and may be any 16-bit value.
inline uint64_t cip_tiff_power_of_two(uint32_t bits) { return bits >= 63 ? UINT64_MAX : uint64_t{1} << bits; }

}  // namespace cip
