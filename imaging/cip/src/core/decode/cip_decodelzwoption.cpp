/*
 * Gathers the LZW decoding settings and fills its own list of strip byte counts from the caller's.
 */
#include "core/decode/cip_decodelzwoption.h"

namespace cip {

CIP_DecodeLZWOption::CIP_DecodeLZWOption(CIP_Manager* manager, uint64_t min_code_size, bool tiff, int32_t bit_order,
                                         bool predictor, int32_t rows_per_strip,
                                         const CIP_Vector<unsigned int>* strip_byte_counts)
    : CIP_DecodeOption(manager),
      min_code_size_(min_code_size),
      tiff_(tiff ? 1 : 0),
      bit_order_(bit_order),
      predictor_(predictor ? 1 : 0),
      rows_per_strip_(rows_per_strip),
      strip_byte_counts_(manager) {
  // A null list leaves counts_copied_ true and the list empty; a failed assign is remembered for
  // is_valid(), since a constructor returns nothing.
  if (strip_byte_counts)
    counts_copied_ = strip_byte_counts_.assign(strip_byte_counts->begin(), strip_byte_counts->end());
}

}  // namespace cip
