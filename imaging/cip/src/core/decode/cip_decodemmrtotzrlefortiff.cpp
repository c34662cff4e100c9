/*
 * Decodes MMR strips to tz_rle lines by giving the inherited build the page's own flags and strip
 * layout.
 */
#include "core/decode/cip_decodemmrtotzrlefortiff.h"

namespace cip {

CIP_Engine* CIP_DecodeMMRToTZRLEForTIFF::engine(CIP_Engine* input, const CIP_Vector<unsigned int>* strip_byte_counts,
                                               uint32_t rows_per_strip) {
  return build(input, tiff_option_, strip_byte_counts, rows_per_strip, "CIP_DecodeMMRToTZRLEForTIFF::engine()");
}

}  // namespace cip
