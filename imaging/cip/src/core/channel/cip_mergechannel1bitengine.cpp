/*
 * Merges one line of each 1-bit input into one interleaved output line per execute call. With
 * three or four inputs, whole input bytes are spread and combined eight pixels at a time; the
 * pixels left over, and all pixels for other input counts, are set bit by bit. initiate must
 * succeed first, as it sizes the table of line pointers that execute fills.
 */
#include "core/channel/cip_mergechannel1bitengine.h"

#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_MergeChannel1bitEngine::initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                                          const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer,
                                          const CIP_ColorType* color_type) {
  if (!CIP_MergeChannelEngine::initiate(src_headers, src_buffers, dst_buffer, color_type)) return false;
  // Sample type and depth are tested on input 0 alone, the channel count on every input.
  bool ok = headers_[0]->data_type() == CIP_DataType_u_integer::instance() && headers_[0]->bits_per_sample == 1;
  for (size_t i = 0; ok && i < headers_.size(); ++i) ok = headers_[i]->samples_per_pixel == 1;
  if (!ok) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_MergeChannel1bitEngine::initiate()");
    return false;
  }
  return lines_table_.resize(headers_.size(), nullptr) && lines_table_.size() == headers_.size();
}

namespace {

// Spreads the 8 bits of b so that bit i (from the top) lands at position i * n.
inline uint32_t spread(uint8_t b, unsigned n) {
  // With n = 3, b = 0xA0 has bits 0 and 2 set, which land at 0 and 6: 0x82000000. n must not
  // exceed 4, since the last bit moves by 7 * n and the word has 32 bits.
  uint32_t out = 0;
  for (unsigned i = 0; i < 8; ++i)
    if (b & (0x80u >> i)) out |= 0x80000000u >> (i * n);
  return out;
}

}  // namespace

bool CIP_MergeChannel1bitEngine::execute() {
  if (lines_ >= height_) return false;
  // Counted before the work, so a line that fails below still uses up its place.
  ++lines_;
  uint8_t* out = dst_->get();
  if (!out) return false;
  const uint8_t** lines = lines_table_.data();
  if (!get_lines(lines)) return false;
  const uint64_t out_bytes = header_.line_bytes();
  // Both loops leave 0 bits to this clearing: the second only sets bits, and the padding after the
  // last pixel is not written at all.
  memset(out, 0, out_bytes);
  const size_t n = lines_table_.size();
  uint64_t x = 0;
  if (n == 3 || n == 4) {
    // Eight pixels a step: one byte of each input gives n output bytes.
    for (uint64_t j = 0; j + 1 <= width_ / 8; ++j, x += 8) {
      uint32_t word = 0;
      // The shift by k puts input k in its slot within each pixel. For n = 3 the last bit used is
      // 21 + 2 = 23, so the word fills exactly three output bytes.
      for (size_t k = 0; k < n; ++k) word |= spread(lines[k][j], static_cast<unsigned>(n)) >> k;
      uint8_t* o = out + j * n;
      for (size_t b = 0; b < n; ++b) o[b] = static_cast<uint8_t>(word >> (24 - 8 * b));
    }
  }
  // Goes on where the byte loop stopped: a width of 20 leaves x at 16 and four pixels to do.
  for (; x < width_; ++x) {
    for (size_t k = 0; k < n; ++k) {
      if (lines[k][x / 8] & (0x80u >> (x % 8))) {
        // For x = 17, n = 3 and k = 2 this is bit 53, which is byte 6 with mask 0x04.
        const uint64_t bit = x * n + k;
        out[bit / 8] |= static_cast<uint8_t>(0x80u >> (bit % 8));
      }
    }
  }
  return release_lines();
}

}  // namespace cip
