// Helpers of the run-length line format: a line is (start, end) pairs of
// 32-bit words, end inclusive, closed by two 0xFFFFFFFF words.
#pragma once
#include <cstdint>

namespace cip {

class CIP_Engine;
class CIP_Header;

constexpr uint32_t CIP_TZRLE_END = 0xFFFFFFFFu;

// Bytes of the largest line of width w, in 32-bit arithmetic as the format
// defines it: ((w + 1) with bit 0 cleared) * 4 + 8.
uint32_t tzrle_line_capacity(uint32_t width);

// The same in 64 bits for widths up to 0xFFFFFFFF; engines size blocks with it
// so that a wide line cannot wrap into a small block.
uint64_t cip_tzrle_line_bytes(uint64_t width);

// 1 bit, 1 sample, u_integer, tz_rle.
bool is_tzrle_1bit_single_channel(const CIP_Engine* engine, const CIP_Header* header);

// The input test of the run-length engines: 1 bit, 1 sample, tz_rle, width
// below 2^32.
bool cip_tzrle_engine_accepts(const CIP_Engine* engine, const CIP_Header* header);

}  // namespace cip
