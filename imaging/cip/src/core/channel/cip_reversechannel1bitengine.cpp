#include "core/channel/cip_reversechannel1bitengine.h"

#include <array>
#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// Each half byte (one pixel of four samples) with its four bits mirrored.
constexpr std::array<uint8_t, 256> make_nibble_mirror() {
  std::array<uint8_t, 256> table{};
  for (unsigned v = 0; v < 256; ++v) {
    unsigned out = 0;
    for (unsigned bit = 0; bit < 4; ++bit) {
      if (v & (1u << bit)) out |= 1u << (3 - bit);
      if (v & (0x10u << bit)) out |= 0x10u << (3 - bit);
    }
    table[v] = static_cast<uint8_t>(out);
  }
  return table;
}

constexpr std::array<uint8_t, 256> kNibbleMirror = make_nibble_mirror();

}  // namespace

bool CIP_ReverseChannel1bitEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                            CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ReverseChannel1bitEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (!src_header->is_raw() || src_header->bits_per_sample != 1 ||
      src_header->data_type() != CIP_DataType_u_integer::instance()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ReverseChannel1bitEngine::initiate()");
    return false;
  }
  samples_ = src_header->samples_per_pixel;
  line_bits_ = static_cast<uint64_t>(samples_) * src_header->width;
  line_bytes_ = src_header->line_bytes();
  return dst_buffer->block_bytes(line_bytes_);
}

bool CIP_ReverseChannel1bitEngine::process_line(const uint8_t* input, uint8_t* output) {
  memset(output, 0, line_bytes_);
  const uint64_t n = samples_;
  const uint64_t width = header_.width;
  uint64_t p = 0;
  if (n == 4) {
    // Two whole pixels per byte.
    for (; p + 2 <= width; p += 2) output[p / 2] = kNibbleMirror[input[p / 2]];
  } else if (n == 3) {
    // Eight pixels in three bytes: the outer bits of every 3-bit group swap.
    for (; p + 8 <= width; p += 8) {
      const uint8_t* s = input + p / 8 * 3;
      const uint32_t w = (uint32_t{s[0]} << 16) | (uint32_t{s[1]} << 8) | s[2];
      const uint32_t r = (w & 0x492492u) | ((w & 0x924924u) >> 2) | ((w & 0x249249u) << 2);
      uint8_t* d = output + p / 8 * 3;
      d[0] = static_cast<uint8_t>(r >> 16);
      d[1] = static_cast<uint8_t>(r >> 8);
      d[2] = static_cast<uint8_t>(r);
    }
  }
  for (; p < width; ++p) {
    const uint64_t base = p * n;
    for (uint64_t i = 0; i < n; ++i) {
      const uint64_t s = base + (n - 1 - i);
      if (input[s / 8] & (0x80u >> (s % 8))) {
        const uint64_t d = base + i;
        output[d / 8] |= static_cast<uint8_t>(0x80u >> (d % 8));
      }
    }
  }
  return true;
}

}  // namespace cip
