#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_FlateStripMemory;


class CIP_Header;
class CIP_InputStorage;
class CIP_TIFFInfo;

// Turns one page of a TIFF file into an engine chain that delivers its pixels
// line by line: chunky, uncoded (or tz_rle lines for bi-level CCITT pages on
// request), extra samples split off or dropped.
class CIP_ReadTIFF : public CIP_EngineCreator {
 public:
  // One strip of the walk over a page: index into StripOffsets, plane, rows.
  struct StripRef {
    uint32_t index;
    uint32_t plane;
    uint32_t rows;
  };

  explicit CIP_ReadTIFF(CIP_Manager* manager) : CIP_EngineCreator(manager) {}

  // The widest and tallest page read, and the longest line (eight 16-bit
  // samples a pixel at the widest): a page file cannot make the reader ask
  // for more memory than that before any data is read.
  static constexpr uint64_t max_side = uint64_t{1} << 21;
  static constexpr uint64_t max_line_bytes = max_side * 8 * 2;
  // False when the page's sides, line or strip size are beyond those limits
  // or do not fit in 64 bits.
  static bool size_ok(const CIP_TIFFInfo& info);

  // extra, when given, receives one engine per extra sample; to_tzrle asks
  // for tz_rle lines from CCITT pages. The input must outlive the engines.
  virtual CIP_Engine* engine(CIP_InputStorage* input, const CIP_TIFFInfo& info, CIP_Vector<CIP_Engine*>* extra,
                             bool to_tzrle);
  virtual CIP_Engine* engine(CIP_InputStorage* input, uint32_t page, CIP_Vector<CIP_Engine*>* extra, bool to_tzrle);
  virtual CIP_Engine* engine(CIP_InputStorage* input, const CIP_TIFFInfo& info, bool to_tzrle = false);
  virtual CIP_Engine* engine(CIP_InputStorage* input, uint32_t page, bool to_tzrle = false);
  // The compressions this reader decodes.
  virtual bool check_compression(const CIP_TIFFInfo& info);
  // The decoder for a coding the base reader does not know; the engine unchanged here.
  virtual CIP_Engine* decode_other(CIP_Engine* engine, const CIP_TIFFInfo& info, bool to_tzrle);

  bool check(CIP_InputStorage* input, const CIP_TIFFInfo& info);

  // The header of the strips of one plane.
  static bool strip_header(const CIP_TIFFInfo& info, uint32_t plane, CIP_Header& header);
  // Rows of a strip's header for a plane when rows of the image are left.
  static uint32_t strip_rows(const CIP_TIFFInfo& info, uint32_t plane, uint32_t rows_left);
  // The bytes of strip index in an input of input_size bytes.
  static void strip_extent(const CIP_TIFFInfo& info, uint32_t index, int64_t input_size, int64_t& offset,
                           int64_t& length);
  // Every strip that holds rows of the image, plane after plane.
  static bool strip_walk(const CIP_TIFFInfo& info, CIP_Vector<StripRef>& strips);
  // A window of the shared input over strip index with a position of its own;
  // a failed seek is reported as 0x80020000 with text.
  static CIP_InputStorage* open_strip(CIP_Manager* manager, CIP_InputStorage* shared, const CIP_TIFFInfo& info,
                                      uint32_t index, const char* text);
  // For JPEG strips with fill order 2: false when the strip starts with a
  // start-of-image marker in normal bit order, which is then kept (with warning).
  static bool needs_bit_reverse(CIP_Manager* manager, CIP_InputStorage* shared, const CIP_TIFFInfo& info,
                                uint32_t index, const char* text, bool& failed);

 protected:
  bool check_src_condition(CIP_InputStorage* input, const CIP_TIFFInfo& info);
  CIP_Engine* create_engine(CIP_InputStorage* input, const CIP_TIFFInfo& info, CIP_Vector<CIP_Engine*>* extra,
                            bool to_tzrle);
  CIP_Engine* build(CIP_InputStorage* input, const CIP_TIFFInfo& info, CIP_Vector<CIP_Engine*>* extra, bool to_tzrle);
  bool create_strg(CIP_InputStorage* input, const CIP_TIFFInfo& info, CIP_Vector<CIP_InputStorage*>& storages,
                   CIP_Vector<StripRef>& refs);
  // flate (may be null) is the memory the page's Deflate strips share;
  // coded_bytes (0 when unknown) the size of the strip's storage.
  // predictor_samples (0: none) has a Deflate decoder undo the predictor.
  CIP_Engine* create_decoder(CIP_Engine* strip, const CIP_TIFFInfo& info, bool to_tzrle,
                             CIP_FlateStripMemory* flate = nullptr, uint64_t coded_bytes = 0,
                             uint16_t predictor_samples = 0);
  CIP_Engine* create_combined_decoder(CIP_Engine* strip, const CIP_TIFFInfo& info, const CIP_Vector<uint32_t>& counts,
                                      bool to_tzrle);
  CIP_Engine* decode_strip(CIP_InputStorage* strip, const CIP_TIFFInfo& info, const CIP_Header& header);
  // The JPEG step of decode_strip.
  CIP_Engine* jpeg_engine(CIP_InputStorage* strip, const CIP_TIFFInfo& info, const CIP_Header& header);
  CIP_Engine* decode_strip_combine(CIP_InputStorage* joined, const CIP_TIFFInfo& info,
                                   const CIP_Vector<uint32_t>& counts);
  CIP_Engine* upsample_chroma(CIP_Engine* strip, const CIP_TIFFInfo& info, uint32_t strip_index);
  // predicted_in_strips: the strips' decoders have undone the predictor.
  CIP_Engine* combine_strip_engines(CIP_Vector<CIP_Engine*>& strips, const CIP_TIFFInfo& info,
                                    CIP_Vector<CIP_Engine*>* extra, bool predicted_in_strips = false);
  CIP_Engine* join_vertically(CIP_Engine* const* strips, size_t count);
  CIP_Engine* lzw_engine(CIP_InputStorage* storage, const CIP_TIFFInfo& info, const CIP_Header& header,
                         int32_t rows_per_strip, const CIP_Vector<uint32_t>* counts, const char* text);
};

}  // namespace cip
