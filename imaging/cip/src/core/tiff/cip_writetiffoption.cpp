/*
 * Works out the attributes of a TIFF page from the image header and the encoder's own options.
 * set_attributes() runs its steps in a fixed order: attributes_from_header() sets size, colour and
 * colour map, attributes_from_option() adds compression and strip layout and reads the size and
 * photometric value set before, and attributes_default() fills in an absent orientation or
 * resolution unit. Plain assignment does not tell of a failed list copy, so assign_attributes()
 * compares the list sizes afterwards.
 */
#include "core/tiff/cip_writetiffoption.h"

#include <cstring>

#include "core/ccitt/cip_ccittoption.h"
#include "core/encode/cip_encode.h"
#include "core/encode/cip_encodejpegoption.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_WriteTIFFOption::CIP_WriteTIFFOption(CIP_Manager* manager, uint32_t x_res, uint32_t y_res, CIP_Encode* enc,
                                         uint32_t order)
    : CIP_Utility(manager), CIP_TIFFAttributes(manager), byte_order(order), encoder(enc), jpeg_compression(7) {
  x_resolution = CIP_TIFFRational<unsigned>(x_res, 1, true);
  y_resolution = CIP_TIFFRational<unsigned>(y_res, 1, true);
}

CIP_WriteTIFFOption& CIP_WriteTIFFOption::operator=(const CIP_WriteTIFFOption& other) {
  if (this == &other) return *this;
  CIP_TIFFAttributes::operator=(other);
  byte_order = other.byte_order;
  encoder = other.encoder;
  jpeg_compression = other.jpeg_compression;
  return *this;
}

// Leaves byte_order, encoder and jpeg_compression alone. After false the attributes are only a
// partial copy.
bool CIP_WriteTIFFOption::assign_attributes(const CIP_TIFFAttributes& o) {
  CIP_TIFFAttributes::operator=(o);
  // The lists are copied one by one; a list shorter than its source failed.
  return bits_per_sample.size() == o.bits_per_sample.size() &&
         ycbcr_sub_sampling.size() == o.ycbcr_sub_sampling.size() && extra_samples.size() == o.extra_samples.size() &&
         strip_offsets.size() == o.strip_offsets.size() && strip_byte_counts.size() == o.strip_byte_counts.size() &&
         jpeg_tables.size() == o.jpeg_tables.size() && color_map.size() == o.color_map.size() &&
         transfer_function.size() == o.transfer_function.size() && white_point.size() == o.white_point.size() &&
         primary_chromaticities.size() == o.primary_chromaticities.size() &&
         ycbcr_coefficients.size() == o.ycbcr_coefficients.size() &&
         reference_black_white.size() == o.reference_black_white.size() &&
         image_description.size() == o.image_description.size() && make.size() == o.make.size() &&
         model.size() == o.model.size() && document_name.size() == o.document_name.size() &&
         page_name.size() == o.page_name.size() && software.size() == o.software.size() &&
         date_time.size() == o.date_time.size() && artist.size() == o.artist.size() &&
         host_computer.size() == o.host_computer.size() && copyright.size() == o.copyright.size() &&
         sub_ifds.size() == o.sub_ifds.size();
}

bool CIP_WriteTIFFOption::copy_from(const CIP_TIFFAttributes& attributes) {
  // Keeps jpeg_compression in step with the copied compression; 7 is also the value for pages that
  // are not JPEG.
  jpeg_compression = attributes.compression == compression_ojpeg ? 6 : 7;
  if (!assign_attributes(attributes)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_MEMORY, "CIP_WriteTIFFOption::copy_from()", 123);
    return false;
  }
  return true;
}

const CIP_EncodeType* CIP_WriteTIFFOption::encode_type() const {
  return encoder ? encoder->encode_type() : CIP_EncodeType_raw::instance();
}

bool CIP_WriteTIFFOption::set_attributes(const CIP_Header& header) {
  // The option step is skipped when the header step fails, but the defaults are filled in either
  // way.
  bool ok = attributes_from_header(header) && attributes_from_option();
  attributes_default();
  return ok;
}

bool CIP_WriteTIFFOption::attributes_from_header(const CIP_Header& header) {
  const char* text = "CIP_WriteTIFFOption::attributes_from_header()";
  // Drops values of an earlier use; they are set again only for colour types that need them.
  ycbcr_sub_sampling.clear();
  image_width = static_cast<uint32_t>(header.width);
  image_length = static_cast<uint32_t>(header.height);
  samples_per_pixel = header.samples_per_pixel;
  if (!bits_per_sample.assign(header.samples_per_pixel, header.bits_per_sample)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, text);
    return false;
  }
  const CIP_ColorType* c = header.color_type();
  // A colour type outside this chain leaves the photometric value as it was. RGB with a palette
  // becomes a palette image, its colours going to color_map.
  if (c == CIP_ColorType_gray::instance()) {
    photometric_interpretation = photometric_min_is_black;
  } else if (c == CIP_ColorType_gray_reverse::instance()) {
    photometric_interpretation = photometric_min_is_white;
  } else if (c == CIP_ColorType_s_rgb::instance() || c == CIP_ColorType_adobe_rgb::instance()) {
    photometric_interpretation = header.palette().empty() ? photometric_rgb : photometric_palette;
  } else if (c == CIP_ColorType_cmy::instance() || c == CIP_ColorType_cmyk::instance()) {
    photometric_interpretation = photometric_separated;
  } else if (c == CIP_ColorType_lstar::instance() || c == CIP_ColorType_itu_lab::instance()) {
    photometric_interpretation = photometric_itulab;
  } else if (c == CIP_ColorType_icc_lab::instance()) {
    photometric_interpretation = photometric_icclab;
  } else if (c == CIP_ColorType_ycbcr::instance()) {
    photometric_interpretation = photometric_ycbcr;
  }
  // Data of these types that is not JPEG coded is described as not subsampled, hence 1 and 1. For
  // JPEG the factors depend on the encoder and are set in attributes_from_option().
  if ((c == CIP_ColorType_icc_lab::instance() || c == CIP_ColorType_itu_lab::instance() ||
       c == CIP_ColorType_ycbcr::instance()) &&
      encode_type() != CIP_EncodeType_jpeg::instance()) {
    if (!ycbcr_sub_sampling.assign(size_t{2}, uint16_t{1})) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, text);
      return false;
    }
  }
  return palette2colormap(header.palette(), header.bits_per_sample);
}

bool CIP_WriteTIFFOption::attributes_from_option() {
  const char* text = "CIP_WriteTIFFOption::attributes_from_option()";
  compression = compression_none;
  const CIP_EncodeType* type = encoder ? encoder->encode_type() : nullptr;
  CIP_EncodeOption* encode_option = encoder ? encoder->option() : nullptr;
  if (type == CIP_EncodeType_jpeg::instance()) {
    if (jpeg_compression == 7) {
      compression = compression_jpeg;
    } else {
      compression = compression_ojpeg;
      // Old-style JPEG is written as a single stream, so the strip height becomes that of the
      // image, whatever was asked for.
      rows_per_strip = image_length;
    }
    if (photometric_interpretation == photometric_ycbcr || photometric_interpretation == photometric_icclab ||
        photometric_interpretation == photometric_itulab) {
      // Used when the encoder has no JPEG option; its sampling 0x211111 then gives 2 and 1.
      CIP_EncodeJPEGOption fallback(manager_, 75, 0x211111, 0, 0);
      const CIP_EncodeJPEGAttributes* jpeg = dynamic_cast<CIP_EncodeJPEGOption*>(encode_option);
      if (!jpeg) jpeg = &fallback;
      uint16_t h, v;
      // The first two hexadecimal digits are the horizontal and vertical factors: 0x411111 gives h
      // = 4 and v = 1. Other layouts than these four are refused.
      switch (jpeg->sampling()) {
        case 0x111111: h = 1; v = 1; break;
        case 0x211111: h = 2; v = 1; break;
        case 0x221111: h = 2; v = 2; break;
        case 0x411111: h = 4; v = 1; break;
        default:
          CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT,
                     "CIP_WriteTIFFOption::attributes_from_option() - invalid subsampling.");
          return false;
      }
      if (!ycbcr_sub_sampling.assign(size_t{2}, h)) {
        CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, text);
        return false;
      }
      ycbcr_sub_sampling[1] = v;
    }
  } else if (type == CIP_EncodeType_pack_bits::instance()) {
    compression = compression_packbits;
  } else if (type == CIP_EncodeType_mh::instance()) {
    CIP_CCITTMHOption defaults;
    // dynamic_cast answers null for a missing option as well as for one of another class; the
    // defaults serve in both cases.
    const CIP_CCITTMHOption* o = dynamic_cast<CIP_CCITTMHOption*>(encode_option);
    if (!o) o = &defaults;
    // Codes with EOL marks are stored as T.4 and need the closing RTC. Without EOL the compression
    // is CCITT RLE, where rows start on a byte boundary, so byte alignment is required.
    if (o->eol) {
      if (!o->rtc) {
        CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT,
                   "CIP_WriteTIFFOption::attributes_from_option() - MHOtion, must rtc()==true");
        return false;
      }
      compression = compression_ccitt_t4;
      // In T4Options, 4 marks EOL codes padded to end on a byte boundary and 1 marks
      // two-dimensional coding. MH thus uses 4 or 0, and MR below 5 or 1.
      t4_options = static_cast<T4Options>(o->byte_align ? 4 : 0);
    } else {
      if (!o->byte_align) {
        CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT,
                   "CIP_WriteTIFFOption::attributes_from_option() - MH option's byte-aligned should be true.");
        return false;
      }
      compression = compression_ccitt_rle;
    }
  } else if (type == CIP_EncodeType_mr::instance()) {
    CIP_CCITTMROption defaults;
    const CIP_CCITTOption* o = dynamic_cast<CIP_CCITTOption*>(encode_option);
    if (!o) o = &defaults;
    if (!o->rtc) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT,
                 "CIP_WriteTIFFOption::attributes_from_option() - MROtion, must rtc()==true");
      return false;
    }
    compression = compression_ccitt_t4;
    t4_options = static_cast<T4Options>(o->byte_align ? 5 : 1);
  } else if (type == CIP_EncodeType_mmr::instance()) {
    CIP_CCITTMMROption defaults;
    const CIP_CCITTOption* o = dynamic_cast<CIP_CCITTOption*>(encode_option);
    if (!o) o = &defaults;
    // T.6 rows follow each other without alignment, and the closing code is required.
    if (o->byte_align || !o->rtc) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT,
                 "CIP_WriteTIFFOption::attributes_from_option() - MMROtion, must (byte_aligned()==false) && "
                 "(eofb()==true)");
      return false;
    }
    t6_options = static_cast<T6Options>(0);
    compression = compression_ccitt_t6;
  } else if (type == CIP_EncodeType_jbig::instance()) {
    compression = compression_jbig;
  }
  // 0xFFFFFFFF asks for one strip and is replaced by the real height before the strips are
  // counted. The lists then get a zero for each strip, as offsets and sizes are not known yet.
  if (rows_per_strip == 0xFFFFFFFFu) rows_per_strip = image_length;
  uint32_t strips = strips_per_image();
  if (!strip_offsets.assign(size_t{strips}, 0u) || !strip_byte_counts.assign(size_t{strips}, 0u)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, text);
    return false;
  }
  return true;
}

// Values that are already set stay; only absent ones are replaced.
void CIP_WriteTIFFOption::attributes_default() {
  if (orientation == orientation_absent) orientation = orientation_top_left;
  if (resolution_unit == unit_absent) resolution_unit = unit_inch;
}

// Lays the palette out as a TIFF colour map: all values of the first channel, then the second,
// then the third. For 8 bits block is 256 and the map has 768 values; channel 1 of entry 5 lands
// at 1 * 256 + 5 = 261. Palette entries beyond block are dropped, and places without an entry stay
// 0.
bool CIP_WriteTIFFOption::palette2colormap(const CIP_Header::CIP_Palette& palette, uint16_t bits) {
  color_map.clear();
  if (palette.empty()) return true;
  uint64_t block = cip_tiff_power_of_two(bits);
  uint64_t count = 0;
  // The product and the list's limit are checked before the cast to size_t, which could cut the
  // number short.
  if (!cip_mul(block, 3, &count) || count > color_map.max_size() || !color_map.assign(size_t(count), uint16_t{0})) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, "CIP_WriteTIFFOption::palette2colormap()");
    return false;
  }
  const uint8_t* table = palette.table();
  const uint32_t channels = palette.channels;
  const bool wide = palette.bits == 16;
  for (uint64_t i = 0; table && i < palette.entries && i < block; ++i) {
    for (uint32_t c = 0; c < 3 && c < channels; ++c) {
      uint16_t v;
      if (wide) {
        // Copied with memcpy, as a byte table need not be aligned for 16-bit reads.
        std::memcpy(&v, table + 2 * (i * channels + c), 2);
      } else {
        // Spreads 8 bits over 16: 0 stays 0, 128 becomes 32896 and 255 becomes 65535.
        v = static_cast<uint16_t>(table[i * channels + c] * 257u);
      }
      color_map[c * block + i] = v;
    }
  }
  return true;
}

}  // namespace cip
