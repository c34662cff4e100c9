/*
 * Mirrors 1-bit lines by taking the bytes from last to first and reversing the bits in each
 * through a table. When the width is not a multiple of 8, the input is also shifted, so that the
 * last pixel lands in the top bit of the first output byte.
 */
#include "core/mirror/source/cip_mirrorx1bitengine.h"

#include <array>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// Bit k moves to bit 7 - k: 0x01 becomes 0x80, and 0xB0 becomes 0x0D.
constexpr std::array<uint8_t, 256> make_reversal() {
  std::array<uint8_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned r = 0;
    for (unsigned k = 0; k < 8; ++k)
      if (b & (1u << k)) r |= 0x80u >> k;
    table[b] = static_cast<uint8_t>(r);
  }
  return table;
}

constexpr std::array<uint8_t, 256> kReverse = make_reversal();

}  // namespace

bool CIP_MirrorX1BitEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                     CIP_DstBuffer* dst_buffer) {
  static const char* const kWhere = "CIP_MirrorX1BitEngine::initiate()";
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_VERSION, kWhere, 124);
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (src_header->bits_per_sample != 1 || src_header->samples_per_pixel != 1 ||
      src_header->data_type() != CIP_DataType_u_integer::instance()) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere, 133);
    return false;
  }
  // Width 10 gives partial_ 2 and line_bytes_ 2: the second byte holds two pixels in its top bits.
  partial_ = src_header->width % 8;
  line_bytes_ = src_header->width / 8 + (partial_ ? 1 : 0);
  return dst_buffer->block_bytes(header_.line_bytes());
}

bool CIP_MirrorX1BitEngine::process_line(const uint8_t* in, uint8_t* out) {
  const uint64_t n = line_bytes_;
  if (n == 0) return true;
  if (partial_ == 0) {
    // Input and output must not overlap, since the first bytes written would be needed again as
    // input at the end.
    for (uint64_t i = 0; i < n; ++i) out[i] = kReverse[in[n - 1 - i]];
    return true;
  }
  // The valid bits of the last input byte lead the output line; each output
  // byte joins two neighbouring input bytes.
  const unsigned s = static_cast<unsigned>(partial_);
  // For width 10, s is 2: pixels 8 and 9 move to the low bits, pixels 2 to 7 fill the rest, and
  // reversal yields pixels 9 down to 2.
  for (uint64_t i = 0; i + 1 < n; ++i) {
    const uint64_t k = n - 1 - i;
    out[i] = kReverse[((in[k] >> (8 - s)) | (in[k - 1] << s)) & 0xFF];
  }
  // The first s pixels have no left neighbour to join: for width 10 the byte holds pixels 1 and 0,
  // then six zero pad bits.
  out[n - 1] = kReverse[in[0] >> (8 - s)];
  return true;
}

}  // namespace cip
