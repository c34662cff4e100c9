/*
 * Builds the chain of engines that decodes one page of a TIFF input. The engine() forms all end in
 * create_engine(), where check() turns away unsupported pages before build() lays the chain.
 * build() either joins the coded bytes of the strips into one stream or opens the strips one by
 * one, then puts a decoder, the widening of 4-bit samples and the enlarging of subsampled chroma
 * on each entry. combine_strip_engines() stacks the results, undoes a predictor that is still
 * pending and parts colour from extra samples. Storages are let go once the decoders stand on
 * them.
 */
#include "core/tiff/cip_readtiff.h"

#include "core/align/source/cip_aligny.h"
#include "core/branch/cip_branch.h"
#include "core/channel/cip_mergechannel.h"
#include "core/channel/cip_selectchannel.h"
#include "core/decode/cip_decodeflate.h"
#include "core/flate/cip_flatestripmemory.h"
#include "core/decode/cip_decodelzwoption.h"
#include "core/decode/cip_decodemhfortiff.h"
#include "core/decode/cip_decodemhtotzrlefortiff.h"
#include "core/decode/cip_decodemmrfortiff.h"
#include "core/decode/cip_decodemmrtotzrlefortiff.h"
#include "core/decode/cip_decodemrfortiff.h"
#include "core/decode/cip_decodemrtotzrlefortiff.h"
#include "core/decode/cip_decodepackbits.h"
#include "core/jpeg/source/cip_decodejpegengine.h"
#include "core/jpeg/source/cip_decodejpegoption.h"
#include "core/jpeg/source/cip_jpeginfo.h"
#include "core/lzw/cip_decodelzwengine.h"
#include "core/lzw/cip_reconstructdiff.h"
#include "core/lzw/cip_recoverhorizontaldifference8.h"
#include "core/operation/cip_bitreverse.h"
#include "core/operation/cip_rewriteheader.h"
#include "core/scale/source/cip_scaleire.h"
#include "core/storage/cip_readstorage.h"
#include "core/tiff/cip_alignytzrle.h"
#include "core/tiff/cip_convertbits4to8.h"
#include "core/tiff/cip_convertcielabtoicclab.h"
#include "core/tiff/cip_readtiffcode.h"
#include "core/tiff/cip_tiffinfo.h"
#include "core/tiff/cip_upsamplechroma.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/engine/cip_engine.h"
#include "framework/io/cip_bitreverseinput.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/io/cip_inputstoragebound.h"
#include "framework/io/cip_inputstoragebuffer.h"
#include "framework/io/cip_moveinmoveoutinputstorage.h"
#include "framework/io/cip_mutexinputstorage.h"
#include "framework/io/cip_stripcombineinputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

typedef CIP_TIFFAttributes A;

bool is_jpeg(int32_t compression) { return compression == A::compression_ojpeg || compression == A::compression_jpeg; }

bool is_deflate(int32_t compression) {
  return compression == A::compression_deflate || compression == A::compression_deflate_old;
}

// Strips of one plane and planes of the page.
uint32_t planes_of(const CIP_TIFFInfo& info) {
  return info.planar_configuration == A::planar_separate ? info.samples_per_pixel : 1;
}

// Colour channels: a palette page has one sample of indices.
uint32_t colour_channels(const CIP_TIFFInfo& info) {
  if (info.photometric_interpretation == A::photometric_palette) return 1;
  // The qualified name calls the CIP_TIFFAttributes version of color_type(), even if CIP_TIFFInfo
  // declares one of its own. The same holds for the qualified encode_type() calls further down.
  return info.CIP_TIFFAttributes::color_type()->channels();
}

// The byte counts of the first n strips; a missing count reads as 0.
bool strip_counts(const CIP_TIFFInfo& info, size_t n, CIP_Vector<uint32_t>& counts) {
  if (!counts.assign(n, 0u) || counts.size() != n) return false;
  // With n = 4 and only three counts in the file, the fourth stays 0. build() reads a 0 as an open
  // length and then does not join the strips.
  for (size_t i = 0; i < n && i < info.strip_byte_counts.size(); ++i) counts[i] = info.strip_byte_counts[i];
  return true;
}

}  // namespace

// --- page forms --------------------------------------------------------------

CIP_Engine* CIP_ReadTIFF::engine(CIP_InputStorage* input, uint32_t page, CIP_Vector<CIP_Engine*>* extra,
                                 bool to_tzrle) {
  CIP_TIFFInfo info(manager_);
  // A null input and a page that cannot be loaded end in the same format error, so the caller
  // cannot tell them apart by the status.
  if (!input || !info.load(input, page)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_FORMAT, "CIP_ReadTIFF::engine()");
    return nullptr;
  }
  return engine(input, info, extra, to_tzrle);
}

CIP_Engine* CIP_ReadTIFF::engine(CIP_InputStorage* input, uint32_t page, bool to_tzrle) {
  // The null list makes combine_strip_engines() drop the extra samples instead of handing them out
  // as engines.
  return engine(input, page, nullptr, to_tzrle);
}

CIP_Engine* CIP_ReadTIFF::engine(CIP_InputStorage* input, const CIP_TIFFInfo& info, CIP_Vector<CIP_Engine*>* extra,
                                 bool to_tzrle) {
  return create_engine(input, info, extra, to_tzrle);
}

CIP_Engine* CIP_ReadTIFF::engine(CIP_InputStorage* input, const CIP_TIFFInfo& info, bool to_tzrle) {
  return create_engine(input, info, nullptr, to_tzrle);
}

// --- acceptance ----------------------------------------------------------------

bool CIP_ReadTIFF::check_compression(const CIP_TIFFInfo& info) {
  // A coding accepted here also needs a route in build() and a decoder behind it, because
  // decode_other() lets a coding it is given pass undecoded.
  switch (info.compression) {
    case A::compression_absent:
    case A::compression_none:
    case A::compression_ccitt_rle:
    case A::compression_ccitt_t4:
    case A::compression_ccitt_t6:
    case A::compression_lzw:
    case A::compression_deflate:
    case A::compression_packbits:
    case A::compression_deflate_old:
    case A::compression_ojpeg:
    case A::compression_jpeg:
      return true;
    default:
      return false;
  }
}

// Hands the strip on unchanged. This is what carries uncompressed subsampled strips, whose coding
// is marked unknown, through create_decoder() to upsample_chroma(), which turns their data units
// into pixels.
CIP_Engine* CIP_ReadTIFF::decode_other(CIP_Engine* engine, const CIP_TIFFInfo&, bool) { return engine; }

bool CIP_ReadTIFF::check(CIP_InputStorage* input, const CIP_TIFFInfo& info) {
  // This test comes first because size_ok() and check_src_condition() both read from info and rely
  // on a loaded page with a valid header.
  if (!info.loaded() || !info.header().is_valid() || !input || input->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadTIFF::check()");
    return false;
  }
  if (!size_ok(info)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED,
               "CIP_ReadTIFF::check() - page too large: a side above 2097152 pixels or a line above 32 MiB.");
    return false;
  }
  if (!check_src_condition(input, info)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ReadTIFF::check()");
    return false;
  }
  return true;
}

bool CIP_ReadTIFF::size_ok(const CIP_TIFFInfo& info) {
  const CIP_Header& header = info.header();
  // Zero sides are refused along with the ones above max_side, so the arithmetic below starts from
  // a real page.
  if (header.width == 0 || header.height == 0 || header.width > max_side || header.height > max_side) return false;
  // Bits of a pixel: every sample counted, also when BitsPerSample has fewer
  // values than the page has samples.
  uint64_t bits = 0, widest = header.bits_per_sample, line = 0, strip = 0;
  // Adds up the listed depths and notes the widest, which stands in below for samples that have no
  // depth of their own in the list.
  for (size_t i = 0; i < info.bits_per_sample.size(); ++i) {
    bits += info.bits_per_sample[i];
    if (info.bits_per_sample[i] > widest) widest = info.bits_per_sample[i];
  }
  const uint64_t samples = info.samples_per_pixel > header.samples_per_pixel ? info.samples_per_pixel
                                                                              : header.samples_per_pixel;
  // With four samples per pixel but a single listed depth of 8, the sum is 8 while samples *
  // widest is 32; the larger figure is used so that the line is not underestimated.
  if (bits < samples * widest) bits = samples * widest;
  // Adding 7 before the division rounds up to whole bytes: 3 pixels of 1 bit give (3 + 7) / 8 = 1
  // byte. Both steps are checked, so an overflow refuses the page instead of yielding a small
  // line.
  if (!cip_mul(bits, header.width, &line) || !cip_add(line, 7, &line)) return false;
  line /= 8;
  if (line == 0 || line > max_line_bytes) return false;
  // RowsPerStrip may be far larger than the page, so it is cut to the height before the size of a
  // strip is worked out. That size must fit a signed 64-bit number, the type used for storage
  // offsets and lengths.
  const uint64_t rows = info.rows_per_strip < header.height ? info.rows_per_strip : header.height;
  return cip_mul(line, rows, &strip) && strip <= uint64_t{INT64_MAX};
}

bool CIP_ReadTIFF::check_src_condition(CIP_InputStorage*, const CIP_TIFFInfo& info) {
  // Every rule is looked at, so that both warnings are always given.
  bool ok = check_compression(info);
  const int32_t compression = info.compression;
  // The option builders for the CCITT decoders set uncompressed to 0 in each case, so a page that
  // announces uncompressed mode has to be refused here, for T.4 and T.6 alike.
  if (compression == A::compression_ccitt_t4 && (info.t4_options & A::t4_uncompressed)) ok = false;
  if (compression == A::compression_ccitt_t6 && (info.t6_options & A::t6_uncompressed)) ok = false;
  // An empty list reads as depth 0, which the depth test below refuses. build() depends on this
  // when it looks at bits_per_sample[0] without asking for the size.
  const uint16_t bits = info.bits_per_sample.empty() ? 0 : info.bits_per_sample[0];
  if (info.endian_type() == CIP_TIFFImageFileHeader::big_endian && bits > 8 && compression == A::compression_packbits)
    ok = false;
  const int32_t photometric = info.photometric_interpretation;
  if (photometric < 0 || photometric > 10 || photometric == 7) ok = false;
  // All samples must share one depth, because the decoders and the joining work with a single
  // bits_per_sample for the whole pixel.
  for (size_t i = 1; i < info.bits_per_sample.size(); ++i)
    if (info.bits_per_sample[i] != bits) ok = false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16) ok = false;
  // Only a warning: with one sample the separate layout holds a single plane, which
  // combine_strip_engines() passes through recolour() instead of merging.
  if (info.planar_configuration == A::planar_separate && info.samples_per_pixel == 1)
    CIP_REPORT(manager_, CIP_STATUS_WARNING_INVALID_DATA,
               "CIP_ReadTIFF::check_src_condition()- plane-order but samples-per-pixel == 1.");
  if (info.is_tiled()) ok = false;
  if (!info.sub_ifds.empty())
    CIP_REPORT(manager_, CIP_STATUS_WARNING_UNSUPPORTED,
               "CIP_ReadTIFF::check_src_condition() - SubIFD(child images) is not supported. In this cace, you can "
               "get only primary image.");
  // Subsampled data is taken only uncompressed or as JPEG. The factor pairs are the ones
  // upsample_chroma() has a type for, with 1 x 1 falling to type 0.
  if (info.is_subsampled()) {
    if (!cip_tiff_is_uncompressed(compression) && !is_jpeg(compression)) ok = false;
    uint16_t h = info.ycbcr_sub_sampling[0], v = info.ycbcr_sub_sampling[1];
    if (!((h == 2 && v == 1) || (h == 2 && v == 2) || (h == 4 && v == 1) || (h == 1 && v == 1))) ok = false;
  }
  if (is_jpeg(compression)) {
    uint16_t samples = info.header().samples_per_pixel;
    if (samples != 1 && samples != 3 && samples != 4) ok = false;
  }
  const int32_t predictor = info.predictor;
  // A predictor is undone only behind LZW and deflate, so other codings must come without one. For
  // these two, horizontal differencing is the highest value that passes.
  if (compression == A::compression_lzw || is_deflate(compression)) {
    if (predictor > A::predictor_horizontal) ok = false;
  } else if (predictor > A::predictor_none) {
    ok = false;
  }
  return ok;
}

// --- strip geometry ------------------------------------------------------------

bool CIP_ReadTIFF::strip_header(const CIP_TIFFInfo& info, uint32_t plane, CIP_Header& header) {
  // The assignment copies the page header into the caller's object and can fail, hence its use as
  // a condition. Everything after it changes only that copy.
  if (!(header = info.header())) return false;
  header.height = info.rows_per_strip;
  // A strip of a separate plane holds one sample per pixel, which no longer matches the colour
  // type of the page. The real type comes back when the planes are merged or recoloured.
  if (info.planar_configuration == A::planar_separate) {
    header.samples_per_pixel = 1;
    if (!header.color_type(CIP_ColorType_unknown::instance())) return false;
  } else if (cip_tiff_is_uncompressed(info.compression) && info.is_subsampled()) {
    // Subsampled YCbCr data units, not plain samples.
    if (!header.encode_type(CIP_EncodeType_unknown::instance())) return false;
  }
  // An old-style JPEG page is decoded from one stream that covers the whole image, so its height
  // is the image length whatever RowsPerStrip says.
  if (info.compression == A::compression_ojpeg) {
    header.height = info.image_length;
  } else if (plane > 0 && info.is_subsampled()) {
    // Chroma planes are stored smaller: with factors 2 and 2, a page 640 wide with 16 rows per
    // strip gives chroma strips of 320 x 8. A zero factor yields a zero side instead of a division
    // by zero.
    uint16_t h = info.ycbcr_sub_sampling[0], v = info.ycbcr_sub_sampling[1];
    header.width = h ? header.width / h : 0;
    header.height = v ? info.rows_per_strip / v : 0;
  }
  return true;
}

uint32_t CIP_ReadTIFF::strip_rows(const CIP_TIFFInfo& info, uint32_t plane, uint32_t rows_left) {
  if (info.compression == A::compression_ojpeg) return info.image_length;
  // The last strip may be shorter: an image of 100 rows in strips of 32 gives 32, 32, 32 and 4.
  uint32_t rows = rows_left < info.rows_per_strip ? rows_left : info.rows_per_strip;
  if (plane > 0 && info.is_subsampled()) {
    uint16_t v = info.ycbcr_sub_sampling[1];
    rows = v ? rows / v : 0;
  }
  return rows;
}

void CIP_ReadTIFF::strip_extent(const CIP_TIFFInfo& info, uint32_t index, int64_t input_size, int64_t& offset,
                                int64_t& length) {
  // An index beyond either list reads as 0 instead of running past its end. A length that is still
  // 0 at the end of the function is replaced by the rest of the input.
  offset = index < info.strip_offsets.size() ? info.strip_offsets[index] : 0;
  length = index < info.strip_byte_counts.size() ? info.strip_byte_counts[index] : 0;
  if (info.compression == A::compression_ojpeg) {
    // The one strip is the JPEG interchange stream, at least to the end of the last strip.
    offset = info.jpeg_interchange_format;
    length = info.jpeg_interchange_format_length;
    size_t last = info.strip_offsets.size();
    if (last > 0) {
      // Widens the range where the strips lie behind the stream: a stream at 100 with length 500
      // ends at 600, but a last strip at 4000 with 300 bytes ends at 4300, so the length becomes
      // 4200. The sum is made in 64 bits to keep it from wrapping.
      int64_t end = int64_t{info.strip_offsets[last - 1]} +
                    (last - 1 < info.strip_byte_counts.size() ? info.strip_byte_counts[last - 1] : 0);
      if (offset + length < end) length = end - offset;
    }
  }
  // An unknown length means everything up to the end: offset 200 in an input of 1000 bytes gives
  // 800. An offset at or behind the end leaves 0.
  if (length == 0) length = input_size > offset ? input_size - offset : 0;
}

bool CIP_ReadTIFF::strip_walk(const CIP_TIFFInfo& info, CIP_Vector<StripRef>& strips) {
  strips.clear();
  const uint32_t planes = planes_of(info);
  const size_t offsets = info.strip_offsets.size();
  uint32_t k = 0;
  // The strip index k runs on from plane to plane while the row count starts afresh. Three planes
  // of 100 rows in strips of 50 give strips 0 and 1 to plane 0, 2 and 3 to plane 1, 4 and 5 to
  // plane 2. The walk stops early when the offsets run out, so a caller that needs a full set has
  // to compare sizes.
  for (uint32_t plane = 0; plane < planes; ++plane) {
    uint32_t rows = info.image_length;
    while (k < offsets && rows > 0) {
      if (!strips.push_back(StripRef{k, plane, strip_rows(info, plane, rows)})) return false;
      // Old-style JPEG has one entry only, since strip_extent() gives it the whole stream.
      if (info.compression == A::compression_ojpeg) return true;
      rows = rows > info.rows_per_strip ? rows - info.rows_per_strip : 0;
      ++k;
    }
  }
  return true;
}

CIP_InputStorage* CIP_ReadTIFF::open_strip(CIP_Manager* manager, CIP_InputStorage* shared, const CIP_TIFFInfo& info,
                                           uint32_t index, const char* text) {
  int64_t offset = 0, length = 0;
  strip_extent(info, index, shared->size(), offset, length);
  // Each strip gets a storage of its own over the shared one, placed at the strip's offset and
  // then bounded to its length.
  auto* own = manager->create_initiated<CIP_MoveInMoveOutInputStorage<>>(shared);
  if (!own) return nullptr;
  // The position is compared as well, so a seek that succeeds but lands elsewhere also counts as a
  // failure.
  if (!own->seek(offset) || own->position() != offset) {
    CIP_REPORT(manager, CIP_STATUS_ERROR_IO, text);
    own->destroy();
    return nullptr;
  }
  auto* bound = manager->create_initiated<CIP_InputStorageBound<>>(own, length);
  // Gives up only this function's hold; the bounded storage still reads through it. When creating
  // the bound fails, this line also does the cleaning up and null is returned.
  own->destroy();
  return bound;
}

bool CIP_ReadTIFF::needs_bit_reverse(CIP_Manager* manager, CIP_InputStorage* shared, const CIP_TIFFInfo& info,
                                     uint32_t index, const char* text, bool& failed) {
  // A false answer has two meanings, "leave the strip as it is" and "could not look"; failed tells
  // the caller which one applies.
  failed = false;
  if (info.fill_order != A::fill_lsb_first) return false;
  if (!is_jpeg(info.compression)) return true;
  // A start-of-image marker only reads in normal bit order: such a stream is kept.
  int64_t offset = 0, length = 0;
  strip_extent(info, index, shared->size(), offset, length);
  // The shared storage serves all strips, so its position is noted here and put back after the
  // marker is read, also when the read fails.
  int64_t back = shared->position();
  uint8_t marker[2] = {0, 0};
  bool read = shared->seek(offset) && shared->position() == offset && shared->read(marker, 2) == 2;
  shared->seek(back);
  if (!read) {
    failed = true;
    return false;
  }
  // In reversed bit order the marker FF D8 would read as FF 1B, because 0xFF is symmetric and 0xD8
  // is not. Finding FF D8 therefore shows that the stream is in normal order despite FillOrder,
  // and it is kept with a warning.
  if (marker[0] == 0xFF && marker[1] == 0xD8) {
    CIP_REPORT(manager, CIP_STATUS_WARNING_INVALID_DATA, text);
    return false;
  }
  return true;
}

bool CIP_ReadTIFF::create_strg(CIP_InputStorage* input, const CIP_TIFFInfo& info,
                               CIP_Vector<CIP_InputStorage*>& storages, CIP_Vector<StripRef>& refs) {
  static const char kText[] = "CIP_ReadTIFF::create_strg()";
  if (!strip_walk(info, refs) || refs.empty()) return false;
  // All strips read from the one input, so they go through a single mutex storage that is shared
  // between them.
  auto* shared = manager_->create_initiated<CIP_MutexInputStorage>(input);
  if (!shared) return false;
  bool ok = true;
  // Each round wraps one strip: bounded storage, bit reversal where needed, then a buffer. Every
  // wrapper is created before the hold on the inner one is given up. On success storages[i]
  // belongs to refs[i], a pairing that build() relies on.
  for (size_t i = 0; ok && i < refs.size(); ++i) {
    CIP_InputStorage* strip = open_strip(manager_, shared, info, refs[i].index, kText);
    bool failed = false;
    if (strip && needs_bit_reverse(manager_, shared, info, refs[i].index,
                                   "CIP_ReadTIFF::create_strg() - FillOrder(LSBFirst) is invalid attribute.", failed)) {
      CIP_InputStorage* reversed = manager_->create_initiated<CIP_BitReverseInput<>>(strip);
      strip->destroy();
      strip = reversed;
    }
    // The marker could not be read, so the strip is dropped here; the null then makes buffered
    // null and ends the loop with ok false.
    if (strip && failed) {
      strip->destroy();
      strip = nullptr;
    }
    CIP_InputStorage* buffered = strip ? manager_->create_initiated<CIP_InputStorageBuffer>(strip, int64_t{1024}) : nullptr;
    cip_destroy(strip);
    ok = buffered && storages.push_back(buffered);
    if (!ok) cip_destroy(buffered);
  }
  shared->destroy();
  // On failure the storages made so far are destroyed and the list is emptied, so the caller gets
  // either the full set or nothing to release.
  if (!ok) {
    for (size_t i = 0; i < storages.size(); ++i) storages[i]->destroy();
    storages.clear();
  }
  return ok;
}

// --- decoders ----------------------------------------------------------------

namespace {

// The CCITT flags of a page's compression.
CIP_CCITTMHOption mh_option(const CIP_TIFFInfo& info) {
  CIP_CCITTMHOption option;
  option.uncompressed = 0;
  // CCITT RLE pages have rows that start on byte boundaries, with neither end-of-line codes nor a
  // closing return-to-control. T.4 pages carry both, and are byte aligned only when the fill-bits
  // flag is set.
  if (info.compression == A::compression_ccitt_rle) {
    option.rtc = 0;
    option.byte_align = 1;
    option.eol = 0;
  } else {
    option.rtc = 1;
    option.byte_align = (info.t4_options & A::t4_fill_bits) ? 1 : 0;
    option.eol = 1;
  }
  return option;
}

CIP_CCITTMROption mr_option(const CIP_TIFFInfo& info) {
  CIP_CCITTMROption option;
  option.rtc = 1;
  option.uncompressed = 0;
  option.byte_align = (info.t4_options & A::t4_fill_bits) ? 1 : 0;
  option.k = 4;
  return option;
}

CIP_CCITTMMROption mmr_option() {
  CIP_CCITTMMROption option;
  option.rtc = 1;
  option.uncompressed = 0;
  option.byte_align = 0;
  return option;
}

// The CCITT decoders of a page, to raw or tz_rle lines; other codings answer false.
bool ccitt_decoder(CIP_Manager* manager, CIP_Engine* strip, const CIP_TIFFInfo& info, bool to_tzrle,
                   const CIP_Vector<unsigned int>* counts, uint32_t rows_per_strip, CIP_Engine*& out) {
  // The answer says whether the coding is a CCITT one, not whether a decoder came about: true with
  // a null out means that building it failed. Callers return out in that case and do not try
  // decode_other().
  const CIP_EncodeType* type = info.CIP_TIFFAttributes::encode_type();
  if (type == CIP_EncodeType_mh::instance()) {
    out = to_tzrle ? CIP_DecodeMHToTZRLEForTIFF(manager, mh_option(info)).engine(strip, counts, rows_per_strip)
                   : CIP_DecodeMHForTIFF(manager, mh_option(info)).engine(strip, counts, rows_per_strip);
  } else if (type == CIP_EncodeType_mr::instance()) {
    out = to_tzrle ? CIP_DecodeMRToTZRLEForTIFF(manager, mr_option(info)).engine(strip, counts, rows_per_strip)
                   : CIP_DecodeMRForTIFF(manager, mr_option(info)).engine(strip, counts, rows_per_strip);
  } else if (type == CIP_EncodeType_mmr::instance()) {
    out = to_tzrle ? CIP_DecodeMMRToTZRLEForTIFF(manager, mmr_option()).engine(strip, counts, rows_per_strip)
                   : CIP_DecodeMMRForTIFF(manager, mmr_option()).engine(strip, counts, rows_per_strip);
  } else {
    return false;
  }
  return true;
}

}  // namespace

CIP_Engine* CIP_ReadTIFF::create_decoder(CIP_Engine* strip, const CIP_TIFFInfo& info, bool to_tzrle,
                                         CIP_FlateStripMemory* flate, uint64_t coded_bytes,
                                         uint16_t predictor_samples) {
  if (!strip || !strip->header()) return nullptr;
  // The strip's own header: uncompressed subsampled strips are marked unknown.
  const CIP_EncodeType* type = strip->header()->encode_type();
  // Raw strips need no decoder, so the strip engine itself is the result.
  if (type == CIP_EncodeType_raw::instance()) return strip;
  if (type == CIP_EncodeType_pack_bits::instance()) return CIP_DecodePackBits(manager_).engine(strip);
  if (type == CIP_EncodeType_flate::instance())
    return CIP_DecodeFlate(manager_).engine(strip, flate, coded_bytes, predictor_samples);
  CIP_Engine* out = nullptr;
  // A single strip needs no table of byte counts, so null and 0 are passed in place of the counts
  // and the rows per strip.
  if (ccitt_decoder(manager_, strip, info, to_tzrle, nullptr, 0, out)) return out;
  return decode_other(strip, info, to_tzrle);
}

CIP_Engine* CIP_ReadTIFF::create_combined_decoder(CIP_Engine* strip, const CIP_TIFFInfo& info,
                                                  const CIP_Vector<uint32_t>& counts, bool to_tzrle) {
  if (!strip || !strip->header()) return nullptr;
  const CIP_EncodeType* type = strip->header()->encode_type();
  if (type == CIP_EncodeType_raw::instance()) return strip;
  if (type == CIP_EncodeType_pack_bits::instance()) return CIP_DecodePackBits(manager_).engine(strip);
  CIP_Engine* out = nullptr;
  // The joined stream does not show where one strip ends and the next begins, so the byte counts
  // and the rows per strip go along with it.
  if (ccitt_decoder(manager_, strip, info, to_tzrle, &counts, info.rows_per_strip, out)) return out;
  return decode_other(strip, info, to_tzrle);
}

CIP_Engine* CIP_ReadTIFF::lzw_engine(CIP_InputStorage* storage, const CIP_TIFFInfo& info, const CIP_Header& header,
                                     int32_t rows_per_strip, const CIP_Vector<uint32_t>* counts, const char* text) {
  uint16_t samples = header.samples_per_pixel;
  uint16_t bits = header.bits_per_sample;
  // Only bilevel single-sample data and 8-bit samples get an LZW decoder. A 4-bit or 16-bit LZW
  // page has passed check() and is refused at this point.
  if (!((samples == 1 && bits == 1) || bits == 8)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, text);
    return nullptr;
  }
  const bool predictor = info.predictor == A::predictor_horizontal;
  CIP_DecodeLZWOption option(manager_, 8, true, 0, predictor, rows_per_strip, counts);
  CIP_Header raw(manager_);
  // The decoder is given a header that describes its output, so the copy is marked raw while
  // width, height and samples stay as they were.
  if (!(raw = header) || !raw.encode_type(CIP_EncodeType_raw::instance())) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_DecodeLZWEngine>(storage, &raw, dst, &option) : nullptr;
  e = regist_engine(e, nullptr, dst);
  // The predictor is undone right behind the LZW decoder, which is why combine_strip_engines()
  // looks for a pending one on deflate pages only.
  if (e && predictor) e = CIP_RecoverHorizontalDifference8(manager_).engine(e);
  return e;
}

CIP_Engine* CIP_ReadTIFF::decode_strip(CIP_InputStorage* strip, const CIP_TIFFInfo& info, const CIP_Header& header) {
  // build() sends only JPEG and LZW strips here, so whatever is not JPEG is LZW. A strip opened
  // alone has no neighbours, hence 0 rows and no counts.
  if (info.CIP_TIFFAttributes::encode_type() == CIP_EncodeType_jpeg::instance()) return jpeg_engine(strip, info, header);
  return lzw_engine(strip, info, header, 0, nullptr, "CIP_ReadTIFF::decode_strip()");
}

CIP_Engine* CIP_ReadTIFF::jpeg_engine(CIP_InputStorage* strip, const CIP_TIFFInfo& info, const CIP_Header& header) {
  const bool old_style = info.compression == A::compression_ojpeg;
  CIP_JPEGTableInfo tables(manager_);
  // Newer JPEG strips may leave their tables out and keep them once in the JPEGTables field. They
  // are loaded first because the strip's own header is read with their help; without the field,
  // tables stays as constructed.
  if (!old_style && !info.jpeg_tables.empty()) {
    auto* bytes = manager_->create_initiated<CIP_ByteArrayInputStorage>(
        static_cast<const void*>(info.jpeg_tables.data()), static_cast<int64_t>(info.jpeg_tables.size()));
    const bool loaded = bytes && tables.load(bytes);
    cip_destroy(bytes);
    if (!loaded) return nullptr;
  }
  // An old-style stream that ends before the first strip holds only tables
  // and headers: its data follows in the strips, restarting every strip.
  uint64_t rows = 0;
  // A stream at offset 8 with 600 bytes ends at 608; with the first strip at 700 it ends before
  // the strip data, and rows becomes RowsPerStrip. Otherwise rows stays 0. The sum is made in 64
  // bits so that two large fields cannot wrap.
  if (old_style && !info.strip_offsets.empty() &&
      uint64_t{info.jpeg_interchange_format} + info.jpeg_interchange_format_length < info.strip_offsets[0])
    rows = info.rows_per_strip;
  CIP_DecodeJPEGOption option(manager_, &tables, rows, 256);
  CIP_JPEGInfo jpeg(manager_);
  if (!jpeg.load(strip, info.CIP_TIFFAttributes::color_type(), option.table_info(), option.resync_lines()))
    return nullptr;
  // A stream of another width or sample count than its page cannot be
  // joined with the other strips.
  if (jpeg.width != header.width || jpeg.samples_per_pixel != header.samples_per_pixel) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA,
               "CIP_ReadTIFF::decode_strip() - the JPEG stream does not fit the page.");
    return nullptr;
  }
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_DecodeJPEGEngine>(strip, jpeg, dst, 256, false) : nullptr;
  e = regist_engine(e, nullptr, dst);
  if (!e || old_style) return e;
  // PhotometricInterpretation, not the stream, says what the samples are.
  CIP_Header rewritten(manager_);
  // e already exists here, so a failure to prepare the new header has to destroy it before
  // returning null.
  if (!(rewritten = *e->header()) || !rewritten.color_type(header.color_type())) {
    e->destroy();
    return nullptr;
  }
  return CIP_RewriteHeader(manager_).engine(e, &rewritten);
}

CIP_Engine* CIP_ReadTIFF::decode_strip_combine(CIP_InputStorage* joined, const CIP_TIFFInfo& info,
                                               const CIP_Vector<uint32_t>& counts) {
  // RowsPerStrip can be as large as 4294967295, TIFF's default for a page in a single strip. Such
  // a value does not fit int32_t and is passed as 0, the same value decode_strip() uses for a
  // strip on its own.
  return lzw_engine(joined, info, info.header(), info.rows_per_strip > INT32_MAX ? 0 : static_cast<int32_t>(info.rows_per_strip), &counts,
                    "CIP_ReadTIFF::decode_strip_combine()");
}

// --- joining -------------------------------------------------------------------

namespace {

// Keeps samples first .. first + count - 1 of every pixel under colour type color.
CIP_Engine* select_channels(CIP_Manager* manager, CIP_Engine* input, uint16_t first, uint16_t count,
                            const CIP_ColorType* color) {
  return CIP_SelectChannel(manager).engine(input, first, count, color);
}

// Enlarges by whole factors, first across, then down.
CIP_Engine* enlarge(CIP_Manager* manager, CIP_Engine* input, uint16_t across, uint16_t down) {
  CIP_Engine* wide = CIP_ScaleIRE(manager).engine(input, across, 1);
  return CIP_ScaleIRE(manager).engine(wide, 1, down);
}

// The same engine under another colour type (and palette).
CIP_Engine* recolour(CIP_Manager* manager, CIP_Engine* input, const CIP_ColorType* color,
                     const CIP_Header::CIP_Palette* palette) {
  if (!input || !input->header()) return nullptr;
  CIP_Header header(manager);
  // Works on a copy of the input's header, so the input's own header stays untouched until
  // CIP_RewriteHeader puts a new engine on top.
  if (!(header = *input->header()) || !header.color_type(color)) return nullptr;
  if (palette && !header.palette(*palette)) return nullptr;
  return CIP_RewriteHeader(manager).engine(input, &header);
}

}  // namespace

CIP_Engine* CIP_ReadTIFF::upsample_chroma(CIP_Engine* strip, const CIP_TIFFInfo& info, uint32_t strip_index) {
  // A null strip also returns here, as null, so the caller needs only one test after the call.
  // JPEG strips pass unchanged.
  if (!strip || !info.is_subsampled() || info.CIP_TIFFAttributes::encode_type() == CIP_EncodeType_jpeg::instance()) return strip;
  uint16_t h = info.ycbcr_sub_sampling[0], v = info.ycbcr_sub_sampling[1];
  if (info.planar_configuration != A::planar_separate) {
    // Chunky data holds luma and chroma in shared data units, so one engine both unpacks and
    // enlarges them. The type encodes the factors: 2 x 1 is 1, 2 x 2 is 2, 4 x 1 is 3, and
    // anything else is 0.
    int32_t type = h == 2 && v == 1 ? 1 : h == 2 && v == 2 ? 2 : h == 4 && v == 1 ? 3 : 0;
    return CIP_UpsampleChroma(manager_).engine(strip, type);
  }
  // Luma strips stay; chroma planes are enlarged to the image size.
  if (strip_index < info.strips_per_image()) return strip;
  return enlarge(manager_, strip, h, v);
}

CIP_Engine* CIP_ReadTIFF::join_vertically(CIP_Engine* const* strips, size_t count) {
  // A single strip is the page or plane already, so no joining engine is put on top of it.
  if (count == 1) return strips[0];
  CIP_Vector<CIP_Engine*> list(manager_);
  if (!list.assign(strips, strips + count)) return nullptr;
  // The first strip decides for all of them: run-length lines in tz_rle form need their own
  // joining engine, other lines go to CIP_AlignY.
  if (count > 0 && strips[0] && strips[0]->header() &&
      strips[0]->header()->encode_type() == CIP_EncodeType_tz_rle::instance())
    return CIP_AlignYTZRLE(manager_).engine(list);
  return CIP_AlignY(manager_).engine(list);
}

CIP_Engine* CIP_ReadTIFF::combine_strip_engines(CIP_Vector<CIP_Engine*>& strips, const CIP_TIFFInfo& info,
                                                CIP_Vector<CIP_Engine*>* extra, bool predicted_in_strips) {
  if (strips.empty()) return nullptr;
  const uint32_t c = colour_channels(info);
  const size_t e = info.extra_samples.size();
  const CIP_ColorType* color = info.CIP_TIFFAttributes::color_type();
  // LZW pages have had their predictor undone in lzw_engine(), and predicted_in_strips says that
  // the deflate decoders did the same. Undoing it twice would add up the differences again and
  // spoil the samples.
  const bool predicted =
      !predicted_in_strips && is_deflate(info.compression) && info.predictor == A::predictor_horizontal;
  if (info.planar_configuration != A::planar_separate) {
    CIP_Engine* joined = join_vertically(strips.data(), strips.size());
    // Done before any channel is selected, while each pixel still has all its samples. The flag is
    // false for chunky pixels and true for single planes.
    if (joined && predicted) joined = CIP_ReconstructDiff(manager_).engine(joined, false);
    if (!joined) return nullptr;
    if (e == 0) {
      if (extra) extra->clear();
      return joined;
    }
    // Without a list for the extra samples, only the first c samples are kept and the others are
    // dropped.
    if (!extra) return select_channels(manager_, joined, 0, static_cast<uint16_t>(c), color);
    if (!extra->assign(e, nullptr) || extra->size() != e) return nullptr;
    // The joined page is read several times, once for the colours and once for each extra sample.
    // For RGB with one extra sample, c is 3 and e is 1: readers[0] gives samples 0 to 2 and
    // readers[1] gives sample 3.
    CIP_Vector<CIP_Engine*> readers = CIP_Branch(manager_).engine(joined, e + 1);
    if (readers.size() != e + 1) return nullptr;
    CIP_Engine* answer = select_channels(manager_, readers[0], 0, static_cast<uint16_t>(c), color);
    for (size_t i = 0; answer && i < e; ++i) {
      // The extra sample is selected as gray, a type for one channel, and then marked unknown,
      // since its meaning is not a colour.
      CIP_Engine* one = select_channels(manager_, readers[i + 1], static_cast<uint16_t>(c + i), 1,
                                        CIP_ColorType_gray::instance());
      (*extra)[i] = recolour(manager_, one, CIP_ColorType_unknown::instance(), nullptr);
      if (!(*extra)[i]) answer = nullptr;
    }
    return answer;
  }
  const uint32_t p = info.samples_per_pixel;
  const uint32_t k = info.strips_per_image();
  // The planes are cut from the list by position, so it must hold exactly k strips for each of the
  // p planes. The product is made in 64 bits so that a large count cannot wrap into a match.
  if (p == 0 || c > p || strips.size() != uint64_t{k} * p) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_ReadTIFF::combine_strip_engines()");
    return nullptr;
  }
  CIP_Vector<CIP_Engine*> planes(manager_);
  for (uint32_t i = 0; i < p; ++i) {
    // Plane i starts at entry i * k: with k = 4, plane 2 consists of strips 8 to 11.
    CIP_Engine* plane = join_vertically(strips.data() + uint64_t{i} * k, k);
    if (!plane || !planes.push_back(plane)) return nullptr;
  }
  // Planes behind the colour channels go to the caller's list. When there is none they are
  // destroyed here, as nothing else would use them.
  if (extra) {
    if (!extra->assign(planes.begin() + c, planes.end())) return nullptr;
  } else {
    for (uint32_t i = c; i < p; ++i) planes[i]->destroy();
  }
  // Takes the extra planes out of the list, so that only colour planes reach the merge below.
  if (!planes.resize(c, nullptr)) return nullptr;
  if (predicted) {
    for (uint32_t i = 0; i < c; ++i)
      if (!(planes[i] = CIP_ReconstructDiff(manager_).engine(planes[i], true))) return nullptr;
    // Extra planes were coded with the same predictor, so those handed to the caller are restored
    // as well.
    for (size_t i = 0; extra && i < extra->size(); ++i)
      if (!((*extra)[i] = CIP_ReconstructDiff(manager_).engine((*extra)[i], true))) return nullptr;
  }
  // A single plane needs no merge, only the colour type that strip_header() had set to unknown,
  // together with the palette of the page.
  if (p == 1) return recolour(manager_, planes[0], color, &info.header().palette());
  return CIP_MergeChannel(manager_).engine(planes, color);
}

// --- the chain -----------------------------------------------------------------

CIP_Engine* CIP_ReadTIFF::create_engine(CIP_InputStorage* input, const CIP_TIFFInfo& info,
                                        CIP_Vector<CIP_Engine*>* extra, bool to_tzrle) {
  // check() reports its own reason, so the general report below is needed only for build().
  if (!check(input, info)) return nullptr;
  CIP_Engine* e = build(input, info, extra, to_tzrle);
  // Every way to null has reported; this guards the ones that cannot say why.
  if (!e && !manager_->has_error())
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_ReadTIFF::create_engine()");
  return e;
}

CIP_Engine* CIP_ReadTIFF::build(CIP_InputStorage* input, const CIP_TIFFInfo& info, CIP_Vector<CIP_Engine*>* extra,
                                bool to_tzrle) {
  const int32_t compression = info.compression;
  const bool chunky = info.planar_configuration != A::planar_separate;
  const bool subsampled = info.is_subsampled();
  const bool reversed = info.fill_order == A::fill_lsb_first;
  uint64_t needed = 0;
  // Four strips per image in three planes need 12 offsets. An overflow, a need of zero or too few
  // offsets ends here, before the offset list is copied by that number.
  if (!cip_mul(info.strips_per_image(), planes_of(info), &needed) || needed == 0 ||
      needed > info.strip_offsets.size()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_ReadTIFF::create_engine()");
    return nullptr;
  }
  CIP_Vector<uint32_t> offsets(manager_);
  CIP_Vector<uint32_t> counts(manager_);
  // Only the first needed entries are copied; further offsets in the file are ignored.
  if (!offsets.assign(info.strip_offsets.begin(), info.strip_offsets.begin() + needed) ||
      !strip_counts(info, needed, counts))
    return nullptr;
  bool empty_strip = false;
  for (uint32_t count : counts)
    if (count == 0) empty_strip = true;
  // Joining calls for chunky full-size pixels and a known length for every strip. An LZW page with
  // a zero count goes through create_strg() instead, where strip_extent() takes the rest of the
  // input as the length.
  const bool joinable = chunky && !subsampled && !empty_strip;

  CIP_Vector<CIP_Engine*> strips(manager_);
  CIP_Vector<CIP_InputStorage*> storages(manager_);
  CIP_Vector<StripRef> refs(manager_);
  auto release = [&storages] {
    for (size_t i = 0; i < storages.size(); ++i) cip_destroy(storages[i]);
    storages.clear();
  };
  // Both joined routes put one entry in strips, so the loop below runs once for the whole page.
  // The other two have one entry per strip: strip_storages decodes straight from storages,
  // strip_code from engines that deliver coded bytes.
  enum { joined_raw, joined_lzw, strip_storages, strip_code } route;
  if (joinable && (cip_tiff_is_uncompressed(compression) || compression == A::compression_ccitt_rle ||
                   compression == A::compression_ccitt_t4 || compression == A::compression_ccitt_t6 ||
                   compression == A::compression_packbits)) {
    route = joined_raw;
    auto* joined = manager_->create_initiated<CIP_StripCombineInputStorage>(input, offsets, counts);
    if (!joined) return nullptr;
    CIP_Engine* e = CIP_ReadStorage(manager_).engine(joined, &info.header(), 0, 0, info.endian_type());
    joined->destroy();
    // Here the bits are turned in an engine behind the reader. The LZW route turns them in the
    // storage instead, because its decoder reads the storage directly.
    if (e && reversed) e = CIP_BitReverse(manager_).engine(e);
    if (!e || !strips.push_back(e)) return nullptr;
  } else if (joinable && compression == A::compression_lzw) {
    route = joined_lzw;
    CIP_InputStorage* joined = manager_->create_initiated<CIP_StripCombineInputStorage>(input, offsets, counts);
    if (joined && reversed) {
      CIP_InputStorage* inner = joined;
      joined = manager_->create_initiated<CIP_BitReverseInput<>>(inner);
      inner->destroy();
    }
    if (!joined) return nullptr;
    if (!storages.push_back(joined)) {
      joined->destroy();
      return nullptr;
    }
    // A placeholder, so that the loop runs once; decode_strip_combine() supplies the engine that
    // replaces it.
    if (!strips.push_back(nullptr)) {
      release();
      return nullptr;
    }
  } else if (info.CIP_TIFFAttributes::encode_type() == CIP_EncodeType_jpeg::instance() ||
             info.CIP_TIFFAttributes::encode_type() == CIP_EncodeType_lzw::instance()) {
    route = strip_storages;
    if (!create_strg(input, info, storages, refs)) return nullptr;
    // The list gets one null per storage, so that strips, storages and refs share the same index
    // in the loop.
    if (!strips.assign(storages.size(), nullptr) || strips.size() != storages.size()) {
      release();
      return nullptr;
    }
  } else {
    route = strip_code;
    // Takes the pages left over: deflate, and those of the raw, CCITT and PackBits pages that
    // cannot be joined, such as pages in separate planes or with a zero byte count.
    strips = CIP_ReadTIFFCode(manager_).engine(input, info);
    if (strips.empty()) return nullptr;
    // The same walk as the strips', for the size of each.
    if (is_deflate(compression) && (!strip_walk(info, refs) || refs.size() != strips.size())) refs.clear();
  }

  CIP_Header header(manager_);
  // The strips decode one after another: each hands its memory on to the next.
  struct FlateMemory {
    CIP_FlateStripMemory* memory;
    // The destructor releases this function's hold on every way out, including the early returns
    // in the loop. The memory may be null, for other codings or when it could not be created.
    ~FlateMemory() {
      if (memory) memory->release();
    }
  } flate{route == strip_code && is_deflate(compression) ? CIP_FlateStripMemory::create(manager_) : nullptr};
  // Chunky 8-bit pixels of two to four samples: each strip's decoder undoes
  // the predictor as its rows leave, saving the page a pass of its own.
  uint16_t strip_predictor = 0;
  if (flate.memory && refs.size() == strips.size() && chunky && !subsampled &&
      info.predictor == A::predictor_horizontal && info.samples_per_pixel >= 2 && info.samples_per_pixel <= 4) {
    strip_predictor = info.samples_per_pixel;
    // One strip that does not fit turns this off for the whole page. A mix would leave some strips
    // restored and others not, while combine_strip_engines() can only treat the page as a whole.
    for (CIP_Engine* s : strips) {
      const CIP_Header* h = s ? s->header() : nullptr;
      if (!h || h->bits_per_sample != 8 || h->samples_per_pixel != info.samples_per_pixel ||
          h->data_type() != CIP_DataType_u_integer::instance() || !h->palette().empty())
        strip_predictor = 0;
    }
  }
  for (uint32_t j = 0; j < strips.size(); ++j) {
    CIP_Engine* e = nullptr;
    switch (route) {
      case joined_lzw:
        e = decode_strip_combine(storages[j], info, counts);
        break;
      case joined_raw:
        e = create_combined_decoder(strips[j], info, counts, to_tzrle);
        break;
      case strip_storages:
        if (strip_header(info, refs[j].plane, header)) {
          // Replaces the full RowsPerStrip height with the rows this strip really has, which
          // matters for a shorter last strip.
          header.height = refs[j].rows;
          e = decode_strip(storages[j], info, header);
        }
        break;
      case strip_code:
        if (flate.memory && j < refs.size()) {
          int64_t offset = 0, length = 0;
          // The coded size of the strip goes to the decoder with the shared memory; an unknown or
          // empty length is passed as 0.
          strip_extent(info, refs[j].index, input->size(), offset, length);
          e = create_decoder(strips[j], info, to_tzrle, flate.memory, length > 0 ? uint64_t(length) : 0,
                             strip_predictor);
        } else {
          e = create_decoder(strips[j], info, to_tzrle);
        }
        break;
    }
    // The samples are widened strip by strip before joining, so later engines see 8 bits. The
    // first depth speaks for all, since check_src_condition() demands equal ones.
    if (e && info.bits_per_sample[0] == 4) e = CIP_ConvertBits4To8(manager_).engine(e);
    e = upsample_chroma(e, info, j);
    // One test covers a failed decoder, widening or enlarging. The storages still held by this
    // function are released before it returns.
    if (!e) {
      release();
      return nullptr;
    }
    strips[j] = e;
  }
  // The engines built on the storages keep them alive.
  release();
  // A strip_predictor other than 0 says that the decoders have already restored the samples, so
  // the pass over the page is left out.
  CIP_Engine* answer = combine_strip_engines(strips, info, extra, strip_predictor != 0);
  // Signed a* and b* to the offset form, on the colour channels of the whole page.
  if (answer && info.photometric_interpretation == A::photometric_cielab && colour_channels(info) == 3 &&
      (answer->header()->bits_per_sample == 8 || answer->header()->bits_per_sample == 16))
    answer = convert_cielab_to_icclab(manager_, answer);
  return answer;
}

}  // namespace cip
