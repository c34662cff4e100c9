/*
 * Sets up the chain that writes an image as one TIFF page. The main engine() checks the input
 * against the coder, inverts gray images for bi-level coders, puts the option's encoder behind the
 * input and hands the result to CIP_WriteTIFFCode, which makes the engine the caller runs. The
 * other forms supply a default option or a TIFF storage and end in the main one. The option is
 * copied and cleared of page values, since the directory is worked out from the header that leaves
 * the encoder.
 */
#include "core/tiff/cip_writetiff.h"

#include "core/colorspace/cip_colorspace.h"
#include "core/encode/cip_encode.h"
#include "core/not/cip_nottzrle.h"
#include "core/operation/cip_rewriteheader.h"
#include "core/tiff/cip_writetiffcode.h"
#include "core/tiff/cip_writetiffstorage.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

const char kEngine[] = "CIP_WriteTIFF::engine()";

// Clears every member that describes a particular image.
void clear_image_members(CIP_WriteTIFFOption& o) {
  o.image_width = 0;
  o.image_length = 0;
  o.bits_per_sample.clear();
  o.samples_per_pixel = 0;
  o.compression = CIP_TIFFAttributes::compression_absent;
  o.t4_options = static_cast<CIP_TIFFAttributes::T4Options>(0);
  o.t6_options = static_cast<CIP_TIFFAttributes::T6Options>(0);
  // Stands for a single strip: CIP_WriteTIFFOption::attributes_from_option() replaces this value
  // by the image height, so a strip height set by the caller is not used.
  o.rows_per_strip = 0xFFFFFFFFu;
  o.strip_offsets.clear();
  o.strip_byte_counts.clear();
  o.jpeg_interchange_format = 0;
  o.jpeg_interchange_format_length = 0;
  o.jpeg_tables.clear();
  o.photometric_interpretation = CIP_TIFFAttributes::photometric_absent;
  o.color_map.clear();
  o.sub_ifds.clear();
}

bool is_bilevel_coder(const CIP_EncodeType* t) {
  return t == CIP_EncodeType_mh::instance() || t == CIP_EncodeType_mr::instance() ||
         t == CIP_EncodeType_mmr::instance() || t == CIP_EncodeType_jbig::instance();
}

}  // namespace

CIP_Engine* CIP_WriteTIFF::engine(CIP_Engine* input, CIP_WriteTIFFStorage* storage,
                                  const CIP_WriteTIFFOption& option) {
  if (!input || !input->header() || !storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kEngine);
    return nullptr;
  }
  CIP_WriteTIFFOption copy(option);
  if (!copy.assign_attributes(option)) return nullptr;
  clear_image_members(copy);

  const CIP_Header* header = input->header();
  const CIP_EncodeType* in_type = header->encode_type();
  const CIP_EncodeType* out_type = copy.encode_type();
  const bool raw = in_type == CIP_EncodeType_raw::instance();
  const bool rle = in_type == CIP_EncodeType_tz_rle::instance();
  // A run-length input needs an encoder, as it can't be stored as raw samples. CIP_WriteTIFFCode
  // swaps the bytes of 16-bit samples only while they are raw, so PackBits output is limited to
  // byte order 1.
  if ((!raw && !rle) || (out_type == CIP_EncodeType_raw::instance() && !raw) ||
      (header->bits_per_sample == 16 && out_type == CIP_EncodeType_pack_bits::instance() && copy.byte_order != 1)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kEngine);
    return nullptr;
  }

  CIP_Engine* e = input;
  if (header->color_type() == CIP_ColorType_gray::instance() && copy.encoder && is_bilevel_coder(out_type)) {
    // Bi-level coders take white as zero.
    if (raw) {
      e = CIP_ColorSpace(manager_).engine(e, CIP_ColorType_gray_reverse::instance());
    } else {
      e = CIP_NotTZRLE(manager_).engine(e);
      if (e) {
        // The header must follow the inverted samples: gray_reverse is what later makes
        // attributes_from_header() choose min-is-white.
        CIP_Header reversed(manager_);
        if (!(reversed = *e->header()) || !reversed.color_type(CIP_ColorType_gray_reverse::instance())) return nullptr;
        e = CIP_RewriteHeader(manager_).engine(e, &reversed);
      }
    }
    if (!e) return nullptr;
  }
  if (copy.encoder) {
    e = copy.encoder->engine(e);
    if (!e) return nullptr;
  }
  CIP_WriteTIFFCodeOption code_option(manager_);
  // Only the base part is assigned, so attributes_given stays false and the directory is computed
  // from the header of the coded image.
  static_cast<CIP_WriteTIFFOption&>(code_option) = copy;
  if (!code_option.assign_attributes(copy)) return nullptr;
  return CIP_WriteTIFFCode(manager_).engine(e, storage, code_option);
}

CIP_Engine* CIP_WriteTIFF::engine(CIP_Engine* input, CIP_WriteTIFFStorage* storage) {
  CIP_WriteTIFFOption option(manager_, 300, 300, nullptr, 1);
  return engine(input, storage, option);
}

CIP_Engine* CIP_WriteTIFF::engine(CIP_Engine* input, CIP_OutputStorage* storage, const CIP_WriteTIFFOption& option) {
  // A null storage, or a TIFF storage that could not be made, is passed on as null and reported by
  // the main form.
  CIP_WriteTIFFStorage* tiff = storage ? manager_->create_initiated<CIP_WriteTIFFStorage>(storage) : nullptr;
  CIP_Engine* result = engine(input, tiff, option);
  // The engines that use it keep it alive through the dependency map.
  cip_destroy(tiff);
  return result;
}

CIP_Engine* CIP_WriteTIFF::engine(CIP_Engine* input, CIP_OutputStorage* storage) {
  CIP_WriteTIFFOption option(manager_, 300, 300, nullptr, 1);
  return engine(input, storage, option);
}

}  // namespace cip
