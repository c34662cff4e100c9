/*
 * Decodes MMR strips to raw lines through the inherited build, passing tiff_option_ in place of
 * option_.
 */
#include "core/decode/cip_decodemmrfortiff.h"

namespace cip {

CIP_Engine* CIP_DecodeMMRForTIFF::engine(CIP_Engine* input, const CIP_Vector<unsigned int>* strip_byte_counts,
                                        uint32_t rows_per_strip) {
  return build(input, tiff_option_, strip_byte_counts, rows_per_strip, "CIP_DecodeMMRForTIFF::engine()");
}

}  // namespace cip
