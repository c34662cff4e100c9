/*
 * Reads a stream's header through a new CIP_JPEGInfoInternal and copies what the codec found into
 * the format info. load() creates the internal, update() fills the fields from it, and only then
 * does loaded_ become 1; it is cleared first, so a failed load leaves no earlier success standing.
 * The internal stays held afterwards, because decoding goes on from its context and segments_
 * points into its data.
 */
#include "core/jpeg/source/cip_jpeginfo.h"

#include "framework/io/cip_inputstorage.h"

namespace cip {

bool CIP_JPEGInfo::load(CIP_InputStorage* storage, const CIP_ColorType* colour, const CIP_JPEGTableInfo* table_info,
                        uint8_t resync_lines) {
  loaded_ = 0;
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_JPEGInfo::load()");
    return false;
  }
  const int64_t start = storage->position();
  saved_position_ = static_cast<uint64_t>(start);
  // The records point into the old context's data, so they go before the assignment to internal_
  // below can release that context.
  segments_.clear();
  const bool with_tables = table_info && table_info->internal();
  CIP_JPEGInfoInternal::Tables tables;
  if (with_tables) tables = table_info->internal();
  internal_ = CIP_CountedPtr<CIP_JPEGInfoInternal>(
      manager_->create_initiated<CIP_JPEGInfoInternal>(storage, colour, tables, resync_lines));
  if (with_tables) table_info_ = *table_info;
  if (internal_ && update()) {
    // Only a zero width is refused here; a height of 0 passes this check.
    if (width == 0) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_JPEGInfo::load()");
      // Like every failed load, this one leaves the storage where it stood.
      storage->seek(start);
      return false;
    }
    loaded_ = 1;
    return true;
  }
  storage->seek(start);
  return false;
}

bool CIP_JPEGInfo::update() {
  if (!internal_) return false;
  const CIP_JPEGInfoInternal& in = *internal_.get();
  width = in.width();
  height = in.height();
  bits_per_sample = static_cast<uint16_t>(in.sample_bits());
  samples_per_pixel = static_cast<uint16_t>(in.components());
  const CIP_ColorType* colour = CIP_ColorType_unknown::instance();
  // A code without a library type leaves the colour unknown, which is no failure.
  switch (in.color_code()) {
    case jcodec_colour_rgb: colour = CIP_ColorType_s_rgb::instance(); break;
    case jcodec_colour_ycbcr: colour = CIP_ColorType_ycbcr::instance(); break;
    case jcodec_colour_itu_lab: colour = CIP_ColorType_itu_lab::instance(); break;
    case jcodec_colour_gray: colour = CIP_ColorType_gray::instance(); break;
    case jcodec_colour_gray_reverse: colour = CIP_ColorType_gray_reverse::instance(); break;
    case jcodec_colour_lstar: colour = CIP_ColorType_lstar::instance(); break;
    case jcodec_colour_cmyk: colour = CIP_ColorType_cmyk::instance(); break;
    case jcodec_colour_cmy: colour = CIP_ColorType_cmy::instance(); break;
    case jcodec_colour_icc_lab: colour = CIP_ColorType_icc_lab::instance(); break;
    default: break;
  }
  if (!color_type(colour) || !encode_type(CIP_EncodeType_jpeg::instance())) return false;
  jfif_ = in.has_jfif_segment();
  exif_ = in.has_exif_segment();
  g3fax_ = in.has_g3fax_segment();
  adobe_ = in.has_adobe_segment();
  segments_.clear();
  for (int64_t i = 0; i < in.app_segment_count(); ++i) {
    const jcodec_app_segment* s = in.app_segment(i);
    // The record copies the pointer, not the data, so it holds only while internal_ keeps this
    // context.
    if (!s || !segments_.push_back(CIP_JPEGTypes::APPSegment{s->marker, s->length, s->data})) return false;
  }
  return true;
}

// Each byte is one component: 0x211111 means 2 across and 1 down for the first, 1 by 1 for the
// others. It is also the answer before a load.
int32_t CIP_JPEGInfo::sampling_code() const { return internal_ ? internal_->sampling_code() : 0x211111; }

bool CIP_JPEGInfo::is_scalable() const {
  const int32_t code = sampling_code();
  // The first component may be 1x1, 2x1, 2x2 or 4x1 against 1x1 for the others; 0x121111, which is
  // 1x2, does not pass.
  if (code != 0x111111 && code != 0x211111 && code != 0x221111 && code != 0x411111) return false;
  // Progressive and multi-scan frames keep every coefficient, so they reduce
  // like sequential ones; lossless samples have no transform to reduce.
  if (is_lossless()) return false;
  return (samples_per_pixel == 1 || samples_per_pixel == 3) && bits_per_sample == 8;
}

}  // namespace cip
