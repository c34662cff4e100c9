/*
 * Holds the values of one TIFF directory as plain fields and moves them between directory tags,
 * fields and the CIP_Header that describes the page to engines. get_tags() resets the fields and
 * fills them, put_tags() writes them back and leaves out many that still hold their default, and
 * to_header() derives colour, coding, palette and sample count through color_type(), encode_type()
 * and palette(). The defaults set by the constructor therefore matter in both directions.
 * strips_per_image() and is_subsampled() answer from the fields alone.
 */
#include "core/tiff/cip_tiffattributes.h"

#include "core/tiff/cip_tiffimagefiledirectory.h"
#include "core/tiff/cip_tifftagvaluegetter.h"
#include "core/tiff/cip_tifftagvaluesetter.h"
#include "core/tiff/tztiff_tagnumber.h"

namespace cip {

namespace {

// These are TIFF's own field type codes, passed along with each pushed tag, so they must not be
// renumbered.
enum FieldType : uint16_t { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kUndefined = 7 };

}  // namespace

// Many defaults double as the mark of a missing tag: put_tags() skips compression_absent, a width
// of 0, an empty vector and a rows_per_strip of 0xFFFFFFFF, and strips_per_image() takes that last
// value as one strip for the whole image. planar_chunky and ycbcr_centred are real settings that
// are also left out when writing, as TIFF readers assume them. Change a default only together with
// the tests that look for it.
CIP_TIFFAttributes::CIP_TIFFAttributes(CIP_Manager* manager)
    : new_subfile_type(static_cast<NewSubfileType>(0)),
      image_width(0),
      image_length(0),
      bits_per_sample(manager),
      samples_per_pixel(0),
      planar_configuration(planar_chunky),
      compression(compression_absent),
      orientation(orientation_absent),
      fill_order(fill_absent),
      ycbcr_positioning(ycbcr_centred),
      ycbcr_sub_sampling(manager),
      resolution_unit(unit_absent),
      t4_options(static_cast<T4Options>(0)),
      t6_options(static_cast<T6Options>(0)),
      rows_per_strip(0xFFFFFFFFu),
      tile_width(0),
      extra_samples(manager),
      predictor(predictor_absent),
      strip_offsets(manager),
      strip_byte_counts(manager),
      jpeg_interchange_format(0),
      jpeg_interchange_format_length(0),
      jpeg_tables(manager),
      photometric_interpretation(photometric_absent),
      color_map(manager),
      transfer_function(manager),
      white_point(manager),
      primary_chromaticities(manager),
      ycbcr_coefficients(manager),
      reference_black_white(manager),
      image_description(manager),
      make(manager),
      model(manager),
      document_name(manager),
      page_name(manager),
      software(manager),
      date_time(manager),
      artist(manager),
      host_computer(manager),
      copyright(manager),
      sub_ifds(manager),
      attributes_manager_(manager) {}

// Copies field by field and leaves attributes_manager_ alone, so the target keeps the manager it
// was built with. get_tags() resets the object through this operator: a new field that is not
// added here would keep its value from the page read before.
CIP_TIFFAttributes& CIP_TIFFAttributes::operator=(const CIP_TIFFAttributes& o) {
  if (this == &o) return *this;
  new_subfile_type = o.new_subfile_type;
  image_width = o.image_width;
  image_length = o.image_length;
  bits_per_sample = o.bits_per_sample;
  samples_per_pixel = o.samples_per_pixel;
  planar_configuration = o.planar_configuration;
  compression = o.compression;
  orientation = o.orientation;
  fill_order = o.fill_order;
  ycbcr_positioning = o.ycbcr_positioning;
  ycbcr_sub_sampling = o.ycbcr_sub_sampling;
  x_resolution = o.x_resolution;
  y_resolution = o.y_resolution;
  resolution_unit = o.resolution_unit;
  t4_options = o.t4_options;
  t6_options = o.t6_options;
  rows_per_strip = o.rows_per_strip;
  tile_width = o.tile_width;
  extra_samples = o.extra_samples;
  predictor = o.predictor;
  strip_offsets = o.strip_offsets;
  strip_byte_counts = o.strip_byte_counts;
  jpeg_interchange_format = o.jpeg_interchange_format;
  jpeg_interchange_format_length = o.jpeg_interchange_format_length;
  jpeg_tables = o.jpeg_tables;
  photometric_interpretation = o.photometric_interpretation;
  color_map = o.color_map;
  transfer_function = o.transfer_function;
  white_point = o.white_point;
  primary_chromaticities = o.primary_chromaticities;
  ycbcr_coefficients = o.ycbcr_coefficients;
  reference_black_white = o.reference_black_white;
  image_description = o.image_description;
  make = o.make;
  model = o.model;
  document_name = o.document_name;
  page_name = o.page_name;
  software = o.software;
  date_time = o.date_time;
  artist = o.artist;
  host_computer = o.host_computer;
  copyright = o.copyright;
  sub_ifds = o.sub_ifds;
  return *this;
}

// Reading stops at the first getter that fails. The fields before it then hold values of the new
// page and the later ones their defaults, so after false the object does not describe a page.
bool CIP_TIFFAttributes::get_tags(CIP_TIFFImageFileDirectory& wrapper) {
  // The reset comes before any getter, so that nothing of an earlier page is left where a getter
  // does not touch its field.
  CIP_Manager* m = attributes_manager_;
  *this = CIP_TIFFAttributes(m);
  TZTIFF_ImageFileDirectory* d = wrapper.directory();
  CIP_TIFFTagValueGetter<uint16_t> shorts(m, d);
  CIP_TIFFTagValueGetter<uint32_t> longs(m, d);
  CIP_TIFFTagValueGetter<uint8_t> bytes(m, d);
  CIP_TIFFRationalGetter<unsigned, CIP_TIFFRational<unsigned>> rationals(m, d);
  CIP_TIFFAsciiGetter texts(m, d);
  CIP_Vector<uint16_t> extra(m);
  bool ok = CIP_TIFFEnumGetter<NewSubfileType>(m, d).get_value(tag_new_subfile_type, new_subfile_type) &&
            longs.get_value(tag_image_width, image_width) && longs.get_value(tag_image_length, image_length) &&
            shorts.get_values(tag_bits_per_sample, bits_per_sample) && shorts.get_value(tag_samples_per_pixel, samples_per_pixel) &&
            CIP_TIFFEnumGetter<PlanarConfiguration>(m, d).get_value(tag_planar_configuration, planar_configuration) &&
            CIP_TIFFEnumGetter<Compression>(m, d).get_value(tag_compression, compression) &&
            CIP_TIFFEnumGetter<Orientation>(m, d).get_value(tag_orientation, orientation) &&
            CIP_TIFFEnumGetter<FillOrder>(m, d).get_value(tag_fill_order, fill_order) &&
            CIP_TIFFEnumGetter<YCbCrPositioning>(m, d).get_value(tag_ycbcr_positioning, ycbcr_positioning) &&
            shorts.get_values(tag_ycbcr_sub_sampling, ycbcr_sub_sampling) && rationals.get_value(tag_x_resolution, x_resolution) &&
            rationals.get_value(tag_y_resolution, y_resolution) &&
            CIP_TIFFEnumGetter<ResolutionUnit>(m, d).get_value(tag_resolution_unit, resolution_unit) &&
            CIP_TIFFEnumGetter<T4Options>(m, d).get_value(tag_t4_options, t4_options) &&
            CIP_TIFFEnumGetter<T6Options>(m, d).get_value(tag_t6_options, t6_options) && longs.get_value(tag_rows_per_strip, rows_per_strip) &&
            CIP_TIFFEnumGetter<Predictor>(m, d).get_value(tag_predictor, predictor) && longs.get_value(tag_tile_width, tile_width) &&
            shorts.get_values(tag_extra_samples, extra);
  // The values were read as 16-bit numbers into a local vector, so each is cast into the enum
  // vector. The size is compared as well as the result of resize(), because the loop writes by
  // index and relies on both vectors being equally long.
  if (ok) {
    ok = extra_samples.resize(extra.size()) && extra_samples.size() == extra.size();
    for (size_t i = 0; ok && i < extra.size(); ++i) extra_samples[i] = static_cast<ExtraSample>(extra[i]);
  }
  // ok leads the chain, so after a failure above none of these getters runs.
  ok = ok && longs.get_values(tag_strip_offsets, strip_offsets) && longs.get_values(tag_strip_byte_counts, strip_byte_counts) &&
       longs.get_value(tag_jpeg_interchange_format, jpeg_interchange_format) && longs.get_value(tag_jpeg_interchange_format_length, jpeg_interchange_format_length) &&
       bytes.get_values(tag_jpeg_tables, jpeg_tables) &&
       CIP_TIFFEnumGetter<PhotometricInterpretation>(m, d).get_value(tag_photometric_interpretation, photometric_interpretation) &&
       shorts.get_values(tag_color_map, color_map) && shorts.get_values(tag_transfer_function, transfer_function) &&
       rationals.get_values(tag_white_point, white_point) && rationals.get_values(tag_primary_chromaticities, primary_chromaticities) &&
       rationals.get_values(tag_ycbcr_coefficients, ycbcr_coefficients) && rationals.get_values(tag_reference_black_white, reference_black_white) &&
       texts.get_values(tag_document_name, document_name) && texts.get_values(tag_image_description, image_description) &&
       texts.get_values(tag_make, make) && texts.get_values(tag_model, model) && texts.get_values(tag_page_name, page_name) &&
       texts.get_values(tag_software, software) && texts.get_values(tag_date_time, date_time) && texts.get_values(tag_artist, artist) &&
       texts.get_values(tag_host_computer, host_computer) && texts.get_values(tag_copyright, copyright) && longs.get_values(tag_sub_ifds, sub_ifds);
  return ok;
}

bool CIP_TIFFAttributes::put_tags(CIP_TIFFImageFileDirectory& wrapper) {
  CIP_Manager* m = attributes_manager_;
  TZTIFF_ImageFileDirectory* d = wrapper.directory();
  CIP_TIFFTagValueSetter<uint16_t> shorts(m, d);
  CIP_TIFFTagValueSetter<uint32_t> longs(m, d);
  CIP_TIFFTagValueSetter<uint8_t> bytes(m, d);
  CIP_TIFFRationalSetter<unsigned, CIP_TIFFRational<unsigned>> rationals(m, d);
  CIP_TIFFAsciiSetter<unsigned char> texts(m, d);
  // Enum values arrive here as signed 32-bit numbers and leave in the width of the setter they go
  // to.
  auto u16 = [](int32_t v) { return static_cast<uint16_t>(v); };
  auto u32 = [](int32_t v) { return static_cast<uint32_t>(v); };
  // An empty string counts as success, so the chain goes on without adding a tag.
  auto text = [&](uint16_t tag, const CIP_BasicString<char>& s) {
    return s.empty() || texts.push_values(tag, kAscii, s);
  };
  // Many links read "absent or pushed": a true left side skips the push and keeps the chain going,
  // while a failed push ends it. With rows_per_strip 0xFFFFFFFF no tag is added; with 16 a LONG of
  // 16 is. NewSubfileType, Orientation and ResolutionUnit have no such test and are pushed every
  // time. The T4 and T6 options depend on the compression instead of their own value, so a page in
  // another coding does not carry them.
  bool ok = longs.push_value(tag_new_subfile_type, kLong, u32(new_subfile_type)) &&
            (image_width == 0 || longs.push_value(tag_image_width, kLong, image_width)) &&
            (image_length == 0 || longs.push_value(tag_image_length, kLong, image_length)) &&
            (bits_per_sample.empty() || shorts.push_values(tag_bits_per_sample, kShort, bits_per_sample)) &&
            (compression == compression_absent || shorts.push_value(tag_compression, kShort, u16(compression))) &&
            (photometric_interpretation == photometric_absent ||
             shorts.push_value(tag_photometric_interpretation, kShort, u16(photometric_interpretation))) &&
            (fill_order == fill_absent || shorts.push_value(tag_fill_order, kShort, u16(fill_order))) &&
            text(tag_document_name, document_name) && text(tag_image_description, image_description) && text(tag_make, make) && text(tag_model, model) &&
            (strip_offsets.empty() || longs.push_values(tag_strip_offsets, kLong, strip_offsets)) &&
            shorts.push_value(tag_orientation, kShort, u16(orientation)) &&
            (samples_per_pixel == 0 || shorts.push_value(tag_samples_per_pixel, kShort, samples_per_pixel)) &&
            (rows_per_strip == 0xFFFFFFFFu || longs.push_value(tag_rows_per_strip, kLong, rows_per_strip)) &&
            (strip_byte_counts.empty() || longs.push_values(tag_strip_byte_counts, kLong, strip_byte_counts)) &&
            (x_resolution == cip_tiff_writer_empty_rational || rationals.push_value(tag_x_resolution, kRational, x_resolution)) &&
            (y_resolution == cip_tiff_writer_empty_rational || rationals.push_value(tag_y_resolution, kRational, y_resolution)) &&
            (planar_configuration == planar_chunky || shorts.push_value(tag_planar_configuration, kShort, u16(planar_configuration))) &&
            text(tag_page_name, page_name) &&
            (compression != compression_ccitt_t4 || longs.push_value(tag_t4_options, kLong, u32(t4_options))) &&
            (compression != compression_ccitt_t6 || longs.push_value(tag_t6_options, kLong, u32(t6_options))) &&
            shorts.push_value(tag_resolution_unit, kShort, u16(resolution_unit)) &&
            (transfer_function.empty() || shorts.push_values(tag_transfer_function, kShort, transfer_function)) &&
            text(tag_software, software) && text(tag_date_time, date_time) && text(tag_artist, artist) && text(tag_host_computer, host_computer) &&
            (predictor == predictor_absent || shorts.push_value(tag_predictor, kShort, u16(predictor))) &&
            (white_point.empty() || rationals.push_values(tag_white_point, kRational, white_point)) &&
            (primary_chromaticities.empty() || rationals.push_values(tag_primary_chromaticities, kRational, primary_chromaticities)) &&
            (color_map.empty() || shorts.push_values(tag_color_map, kShort, color_map));
  // The reverse of the cast in get_tags(): the setter takes 16-bit numbers, so the enum values are
  // narrowed into a vector of their own first. It stands outside the chains because it needs that
  // vector, and here to keep the tag order.
  if (ok && !extra_samples.empty()) {
    CIP_Vector<uint16_t> narrow(m);
    ok = narrow.resize(extra_samples.size()) && narrow.size() == extra_samples.size();
    if (!ok) CIP_REPORT(m, CIP_STATUS_ERROR_MEMORY, "CIP_TIFFTagSetter::push_values()");
    for (size_t i = 0; ok && i < narrow.size(); ++i) narrow[i] = u16(extra_samples[i]);
    ok = ok && shorts.push_values(tag_extra_samples, kShort, narrow);
  }
  // Tables left over in the fields are not written for any other compression, and a JPEG page
  // without shared tables passes without the tag.
  ok = ok &&
       (compression != compression_jpeg || jpeg_tables.empty() || bytes.push_values(tag_jpeg_tables, kUndefined, jpeg_tables));
  // Old-style JPEG describes its stream by these three tags. The offset and length are pushed even
  // when they are 0.
  if (ok && compression == compression_ojpeg)
    ok = shorts.push_value(tag_jpeg_proc, kShort, 1) && longs.push_value(tag_jpeg_interchange_format, kLong, jpeg_interchange_format) &&
         longs.push_value(tag_jpeg_interchange_format_length, kLong, jpeg_interchange_format_length);
  ok = ok && (ycbcr_coefficients.empty() || rationals.push_values(tag_ycbcr_coefficients, kRational, ycbcr_coefficients)) &&
       (ycbcr_sub_sampling.empty() || shorts.push_values(tag_ycbcr_sub_sampling, kShort, ycbcr_sub_sampling)) &&
       (ycbcr_positioning == ycbcr_centred || shorts.push_value(tag_ycbcr_positioning, kShort, u16(ycbcr_positioning))) &&
       (reference_black_white.empty() || rationals.push_values(tag_reference_black_white, kRational, reference_black_white)) &&
       text(tag_copyright, copyright);
  return ok;
}

// The photometric value decides first; compression and the sample count only settle cases it
// leaves open. The sample count used here is the raw one from the tag, extra samples included.
// to_header() replaces the result with the unknown type when the page has extra samples.
const CIP_ColorType* CIP_TIFFAttributes::color_type() const {
  switch (photometric_interpretation) {
    case photometric_min_is_white:
      return CIP_ColorType_gray_reverse::instance();
    case photometric_min_is_black:
      // CCITT data is always taken as white-is-zero.
      if (compression == compression_ccitt_rle || compression == compression_ccitt_t4 ||
          compression == compression_ccitt_t6)
        return CIP_ColorType_gray_reverse::instance();
      return CIP_ColorType_gray::instance();
    case photometric_rgb:
    // The colour type is that of the palette's entries, not of the indices stored in the pixels;
    // to_header() sets the sample count of such a page to 1.
    case photometric_palette:
      return CIP_ColorType_s_rgb::instance();
    case photometric_mask:
      return CIP_ColorType_gray::instance();
    case photometric_separated:
      // Only exactly 3 samples mean CMY. Every other count is taken as CMYK, so a page with 5
      // samples gets the CMYK type as well.
      return samples_per_pixel == 3 ? CIP_ColorType_cmy::instance() : CIP_ColorType_cmyk::instance();
    case photometric_ycbcr:
      return CIP_ColorType_ycbcr::instance();
    case photometric_cielab:
    case photometric_icclab:
      // With a single sample only the lightness is there, so the page is treated as one channel
      // instead of a Lab triple.
      return samples_per_pixel == 1 ? CIP_ColorType_lstar::instance() : CIP_ColorType_icc_lab::instance();
    case photometric_itulab:
      return samples_per_pixel == 1 ? CIP_ColorType_lstar::instance() : CIP_ColorType_itu_lab::instance();
    default:
      return CIP_ColorType_unknown::instance();
  }
}

// A missing compression tag counts as uncoded data. Codings without a case here come out as the
// unknown type, which is a valid result and not a null pointer.
const CIP_EncodeType* CIP_TIFFAttributes::encode_type() const {
  switch (compression) {
    case compression_absent:
    case compression_none:
      return CIP_EncodeType_raw::instance();
    case compression_ccitt_rle:
      return CIP_EncodeType_mh::instance();
    case compression_ccitt_t4:
      // T4 covers two codings, and one bit of the options tells them apart: set means
      // two-dimensional MR, clear means MH, the same type as for CCITT RLE.
      return (t4_options & t4_two_dimensional) ? CIP_EncodeType_mr::instance() : CIP_EncodeType_mh::instance();
    case compression_ccitt_t6:
      return CIP_EncodeType_mmr::instance();
    case compression_lzw:
      return CIP_EncodeType_lzw::instance();
    case compression_ojpeg:
    case compression_jpeg:
      return CIP_EncodeType_jpeg::instance();
    case compression_deflate:
    case compression_deflate_old:
      return CIP_EncodeType_flate::instance();
    case compression_jbig:
      return CIP_EncodeType_jbig::instance();
    case compression_jbig_color:
      return CIP_EncodeType_jbigcolor::instance();
    case compression_packbits:
      return CIP_EncodeType_pack_bits::instance();
    default:
      return CIP_EncodeType_unknown::instance();
  }
}

// True with an empty palette is the normal result for a page that has none; false means that
// storing or allocating failed. out is emptied first, so entries of an earlier page do not survive
// in either case.
bool CIP_TIFFAttributes::palette(CIP_Header::CIP_Palette& out) const {
  out.bits = 0;
  out.channels = 0;
  out.entries = 0;
  if (!out.value(nullptr, 0)) return false;
  // The map holds all reds, then all greens, then all blues, so a third of its size is the number
  // of colours. A remainder of one or two values is dropped by the division.
  uint64_t n = color_map.size() / 3;
  if (photometric_interpretation != photometric_palette || n == 0) return true;
  // No more entries are kept than a sample can address. A 4-bit page with a map of 768 values has
  // n = 256 and a limit of 16, so d = 16 and the table takes 48 bytes.
  uint64_t limit = cip_tiff_power_of_two(bits_per_sample.empty() ? 0 : bits_per_sample[0]);
  uint64_t d = n < limit ? n : limit;
  uint64_t bytes = 0;
  if (!cip_mul(d, 3, &bytes)) return false;
  CIP_Manager* m = attributes_manager_;
  auto* table = static_cast<uint8_t*>(m->allocate(bytes));
  if (!table) return false;
  // Turns three planes into RGB triples and keeps the high byte of each 16-bit value, so 65535
  // becomes 255 and 32768 becomes 128. The planes are n apart, not d: in a map of 768 values,
  // entry 1 takes its green from index 257 even when only 16 entries are kept.
  for (uint64_t i = 0; i < d; ++i) {
    table[3 * i] = static_cast<uint8_t>(color_map[i] / 256);
    table[3 * i + 1] = static_cast<uint8_t>(color_map[n + i] / 256);
    table[3 * i + 2] = static_cast<uint8_t>(color_map[2 * n + i] / 256);
  }
  out.bits = 8;
  out.channels = 3;
  out.entries = static_cast<uint32_t>(d);
  // The result is kept in ok so that the table is given back whether or not it could be stored.
  bool ok = out.value(table, bytes);
  m->deallocate(table);
  return ok;
}

// Needs the fields filled, as by get_tags(). On false the header may already hold some of the new
// values.
bool CIP_TIFFAttributes::to_header(CIP_Header& header) {
  header.width = image_width;
  header.height = image_length;
  const CIP_ColorType* color = color_type();
  if (!header.color_type(color) || !header.data_type(CIP_DataType_u_integer::instance()) ||
      !header.encode_type(encode_type()))
    return false;
  // The first sample's depth stands for all of them, and 0 marks a page that gives none.
  header.bits_per_sample = bits_per_sample.empty() ? 0 : bits_per_sample[0];
  if (!palette(header.palette())) return false;
  // With extra samples the channels no longer match the colour type, so it is replaced by the
  // unknown one. This has to happen before the sample count is chosen below: RGB with one extra
  // sample becomes unknown with 4 samples, not sRGB with 3.
  if (!extra_samples.empty()) {
    color = CIP_ColorType_unknown::instance();
    if (!header.color_type(color)) return false;
  }
  // The order of the tests matters. An unknown colour has no channel count to rely on, so the
  // tag's count is used. A palette page carries an RGB type but stores one index per pixel, so it
  // has to be caught before channels() is asked. Otherwise the colour type decides and the tag's
  // count is ignored: a separated page with 5 samples and no extra samples gets the 4 of CMYK.
  if (color == CIP_ColorType_unknown::instance())
    header.samples_per_pixel = samples_per_pixel;
  else if (!header.palette().empty())
    header.samples_per_pixel = 1;
  else
    header.samples_per_pixel = color->channels();
  return true;
}

// Counts the strips of one plane, rounding up for a shorter last strip: 100 rows at 30 per strip
// give (100 + 29) / 30 = 4. The planar configuration is not looked at. An empty image and a strip
// height of 0 both give 1, which also keeps the division from meeting a zero.
uint32_t CIP_TIFFAttributes::strips_per_image() const {
  if (rows_per_strip == 0xFFFFFFFFu || image_length == 0 || rows_per_strip == 0) return 1;
  // In 64 bits: length + rows - 1 overflows 32.
  return static_cast<uint32_t>((uint64_t{image_length} + rows_per_strip - 1) / rows_per_strip);
}

// Only the three colour spaces named here can be subsampled; for others the factors are ignored,
// even if the tag is there.
bool CIP_TIFFAttributes::is_subsampled() const {
  if (photometric_interpretation != photometric_ycbcr && photometric_interpretation != photometric_icclab &&
      photometric_interpretation != photometric_itulab)
    return false;
  // Both factors are needed, so a missing or short tag counts as no subsampling. With the pair
  // present, 1 and 1 gives false, while 2 and 1 gives true because one direction is enough.
  if (ycbcr_sub_sampling.size() < 2) return false;
  return !(ycbcr_sub_sampling[0] == 1 && ycbcr_sub_sampling[1] == 1);
}

}  // namespace cip
