// The numbers of the TIFF tags this library reads and writes, one name each.
#pragma once
#include <cstdint>

namespace cip {

// An unscoped enum over uint16_t, so a name passes without a cast wherever a 16-bit tag number is
// taken, as in create_tag(). The values are what stands in files and must not be renumbered. They
// are listed in ascending order, which is also the order TIFF demands of the entries in a
// directory.
enum TZTIFF_TagNumber : uint16_t {
  tag_new_subfile_type = 254,
  tag_image_width = 256,
  tag_image_length = 257,
  tag_bits_per_sample = 258,
  tag_compression = 259,
  tag_photometric_interpretation = 262,
  tag_fill_order = 266,
  tag_document_name = 269,
  tag_image_description = 270,
  tag_make = 271,
  tag_model = 272,
  tag_strip_offsets = 273,
  tag_orientation = 274,
  tag_samples_per_pixel = 277,
  tag_rows_per_strip = 278,
  tag_strip_byte_counts = 279,
  tag_x_resolution = 282,
  tag_y_resolution = 283,
  tag_planar_configuration = 284,
  tag_page_name = 285,
  tag_t4_options = 292,
  tag_t6_options = 293,
  tag_resolution_unit = 296,
  tag_transfer_function = 301,
  tag_software = 305,
  tag_date_time = 306,
  tag_artist = 315,
  tag_host_computer = 316,
  tag_predictor = 317,
  tag_white_point = 318,
  tag_primary_chromaticities = 319,
  tag_color_map = 320,
  tag_tile_width = 322,
  tag_sub_ifds = 330,
  tag_extra_samples = 338,
  tag_jpeg_tables = 347,
  tag_jpeg_proc = 512,
  tag_jpeg_interchange_format = 513,
  tag_jpeg_interchange_format_length = 514,
  tag_ycbcr_coefficients = 529,
  tag_ycbcr_sub_sampling = 530,
  tag_ycbcr_positioning = 531,
  tag_reference_black_white = 532,
  // Above 32767, so it fits 16 bits only because the underlying type is unsigned.
  tag_copyright = 33432,
};

}  // namespace cip
