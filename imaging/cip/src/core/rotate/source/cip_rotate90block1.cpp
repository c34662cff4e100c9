#include "core/rotate/source/cip_rotate90block1.h"

#include <cstring>

namespace cip {

namespace {

// Source bytes per window: 256 output lines.
constexpr uint64_t kWindowBytes = 32;

// Transposes an 8 x 8 bit matrix: byte r from the most significant is row r,
// bit 7 - c of it column c.
inline uint64_t transpose8(uint64_t x) {
  uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
  x = x ^ t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
  x = x ^ t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
  return x ^ t ^ (t << 28);
}

// The bits of column t (0 = most significant) of up to 64 rows: gathers the
// byte column of the rows into words[t], row p of the chunk at bit p (up) or
// at bit 63 - p (down).
template <bool Up>
inline void gather(const unsigned char* src, uint64_t stride, uint64_t rows, uint64_t words[8]) {
  for (int t = 0; t < 8; ++t) words[t] = 0;
  for (uint64_t g = 0; g * 8 < rows; ++g) {
    uint64_t x = 0;
    uint64_t n = rows - g * 8 < 8 ? rows - g * 8 : 8;
    const unsigned char* p = src + g * 8 * stride;
    for (uint64_t k = 0; k < n; ++k, p += stride)
      x |= static_cast<uint64_t>(*p) << (Up ? 8 * k : 56 - 8 * k);
    if (!x) continue;
    x = transpose8(x);
    for (int t = 0; t < 8; ++t) {
      uint64_t byte = (x >> (56 - 8 * t)) & 0xFF;
      words[t] |= Up ? byte << (8 * g) : byte << (56 - 8 * g);
    }
  }
}

// Stores the 64 bits of v (most significant first) into line from bit column
// c on, touching only bytes first .. last; byte last is ORed when or_last is
// set (it holds bits of a chunk stored before), every other byte assigned.
inline void put_bits(unsigned char* line, int64_t c, uint64_t v, int64_t first, int64_t last, bool or_last) {
  int64_t base = c >> 3;  // floor
  unsigned shift = static_cast<unsigned>(c & 7);
  unsigned __int128 x = static_cast<unsigned __int128>(v) << (64 - shift);
  if (base == first && base + 7 + (shift != 0) == last) {
    uint64_t hi = __builtin_bswap64(static_cast<uint64_t>(x >> 64));
    if (shift == 0 && or_last) {
      uint64_t old;
      memcpy(&old, line + base, 8);
      hi |= old;
    }
    memcpy(line + base, &hi, 8);
    if (shift) {
      unsigned char low = static_cast<unsigned char>(x >> 56);
      line[last] = or_last ? static_cast<unsigned char>(line[last] | low) : low;
    }
    return;
  }
  for (int64_t at = first; at <= last; ++at) {
    int64_t j = at - base;
    unsigned char byte = j >= 0 && j < 9 ? static_cast<unsigned char>(x >> (120 - 8 * j)) : 0;
    line[at] = at == last && or_last ? static_cast<unsigned char>(line[at] | byte) : byte;
  }
}

}  // namespace

void Rotate90Block1_90::rotate(const unsigned char* src, uint64_t src_stride, unsigned char* dst,
                               uint64_t dst_stride, uint64_t columns, uint64_t rows, uint64_t extra) {
  const uint64_t bytes = (columns + 7) / 8;
  uint64_t words[8];
  // A window of source bytes at a time, all chunks of rows through it: each
  // output line then takes its words side by side, one memory line at once.
  for (uint64_t b0 = 0; b0 < bytes; b0 += kWindowBytes) {
    const uint64_t b1 = bytes - b0 < kWindowBytes ? bytes : b0 + kWindowBytes;
    for (uint64_t j0 = 0; j0 < rows; j0 += 64) {
      uint64_t m = rows - j0 < 64 ? rows - j0 : 64;
      // Row j0 + p lands on column extra + rows - 1 - j0 - p: as a 64-row
      // chunk the chunk starts 63 columns left of row j0's column.
      int64_t right = static_cast<int64_t>(extra + rows - 1 - j0);
      int64_t c = right - 63;
      int64_t first = (right - static_cast<int64_t>(m) + 1) >> 3, last = right >> 3;
      // Chunks are stored from the right-hand edge leftwards: a chunk's last
      // byte may already hold the start of the chunk to its right.
      bool or_last = ((right + 1) & 7) != 0 && !(first_block && j0 == 0);
      for (uint64_t b = b0; b < b1; ++b) {
        gather<true>(src + j0 * src_stride + b, src_stride, m, words);
        uint64_t n = columns - b * 8 < 8 ? columns - b * 8 : 8;
        for (uint64_t t = 0; t < n; ++t) put_bits(dst + (b * 8 + t) * dst_stride, c, words[t], first, last, or_last);
      }
    }
  }
}

Rotate90Block1_180::Rotate90Block1_180(CIP_Manager* manager) : Rotate90Block<unsigned char>(manager) {
  for (int i = 0; i < 256; ++i) {
    unsigned r = 0;
    for (int k = 0; k < 8; ++k)
      if (i & (1 << k)) r |= 0x80u >> k;
    reversed_[i] = static_cast<unsigned char>(r);
  }
}

void Rotate90Block1_180::rotate(const unsigned char* src, uint64_t src_stride, unsigned char* dst,
                                uint64_t dst_stride, uint64_t columns, uint64_t rows, uint64_t extra) {
  const uint64_t bytes = (columns + 7) / 8;
  if (bytes == 0) return;
  const unsigned o = static_cast<unsigned>(extra & 7);
  for (uint64_t j = 0; j < rows; ++j) {
    const unsigned char* in = src + j * src_stride;
    unsigned char* out = dst + (rows - 1 - j) * dst_stride;
    const uint64_t last = bytes - 1;
    if (o == 0) {
      for (uint64_t k = 0; k < bytes; ++k) out[k] = reversed_[in[last - k]];
      continue;
    }
    // The pad bits of the last input byte are shifted out, never copied.
    for (uint64_t k = 0; k < last; ++k)
      out[k] = static_cast<unsigned char>((reversed_[in[last - k]] << (8 - o)) | (reversed_[in[last - k - 1]] >> o));
    out[last] = static_cast<unsigned char>(reversed_[in[0]] << (8 - o));
  }
}

void Rotate90Block1_270::rotate(const unsigned char* src, uint64_t src_stride, unsigned char* dst,
                                uint64_t dst_stride, uint64_t columns, uint64_t rows, uint64_t) {
  const uint64_t bytes = (columns + 7) / 8;
  uint64_t words[8];
  for (uint64_t b0 = 0; b0 < bytes; b0 += kWindowBytes) {
    const uint64_t b1 = bytes - b0 < kWindowBytes ? bytes : b0 + kWindowBytes;
    for (uint64_t j0 = 0; j0 < rows; j0 += 64) {
      uint64_t m = rows - j0 < 64 ? rows - j0 : 64;
      int64_t c = static_cast<int64_t>(j0);
      int64_t first = c >> 3, last = (c + static_cast<int64_t>(m) - 1) >> 3;
      for (uint64_t b = b0; b < b1; ++b) {
        gather<false>(src + j0 * src_stride + b, src_stride, m, words);
        uint64_t n = columns - b * 8 < 8 ? columns - b * 8 : 8;
        for (uint64_t t = 0; t < n; ++t)
          put_bits(dst + (columns - 1 - b * 8 - t) * dst_stride, c, words[t], first, last, false);
      }
    }
  }
}

}  // namespace cip
