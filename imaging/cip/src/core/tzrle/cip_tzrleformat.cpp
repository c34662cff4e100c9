/*
 * Computes the worst-case size of a coded line and tests whether a header describes run-length
 * data. Alternating pixels give the most runs: width 5 has at most 3, so 6 * 4 + 8 = 32 bytes with
 * the terminator.
 */
#include "core/tzrle/cip_tzrleformat.h"

#include "framework/base/cip_header.h"

namespace cip {

uint32_t tzrle_line_capacity(uint32_t width) { return ((width + 1u) & ~1u) * 4u + 8u; }

// Width 0x3FFFFFFF gives 2^32 + 8 here but 8 in the 32-bit version. A width beyond 32 bits yields
// 0, which is not a usable size.
uint64_t cip_tzrle_line_bytes(uint64_t width) {
  if (width > 0xFFFFFFFFull) return 0;
  return ((width + 1) & ~1ull) * 4 + 8;
}

bool is_tzrle_1bit_single_channel(const CIP_Engine*, const CIP_Header* header) {
  return header && header->bits_per_sample == 1 && header->samples_per_pixel == 1 &&
         header->data_type() == CIP_DataType_u_integer::instance() &&
         header->encode_type() == CIP_EncodeType_tz_rle::instance();
}

bool cip_tzrle_engine_accepts(const CIP_Engine*, const CIP_Header* header) {
  return header && header->bits_per_sample == 1 && header->samples_per_pixel == 1 &&
         header->width <= 0xFFFFFFFFull && header->encode_type() == CIP_EncodeType_tz_rle::instance();
}

}  // namespace cip
