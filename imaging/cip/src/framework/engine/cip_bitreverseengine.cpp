/*
 * Copies blocks from source to destination with the bits of each byte mirrored, looking every byte
 * up in a 256-entry table built at compile time. initiate() matches the destination's block size
 * to the source's, then each execute() handles one block.
 */
#include "framework/engine/cip_bitreverseengine.h"

#include <algorithm>
#include <array>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"

namespace cip {

namespace {

constexpr std::array<uint8_t, 256> make_reverse_table() {
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    int r = 0;
    // Bit b moves to bit 7 - b: for i = 0x12, bits 1 and 4 set 0x40 and 0x08, giving 0x48.
    for (int b = 0; b < 8; ++b)
      if (i & (1 << b)) r |= 0x80 >> b;
    table[i] = static_cast<uint8_t>(r);
  }
  return table;
}

constexpr std::array<uint8_t, 256> kReverse = make_reverse_table();

}  // namespace

uint8_t cip_reverse_bits(uint8_t byte) { return kReverse[byte]; }

bool CIP_BitReverseEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_BitReverseEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src, dst)) return false;
  return dst->block_bytes(src->block_bytes());
}

bool CIP_BitReverseEngine::execute() {
  uint8_t* p = dst_->get();
  if (!p) return false;
  uint64_t length = 0;
  const uint8_t* q = src_->get(&length);
  if (!q) {
    // The destination block was taken before the source was asked, so it's given back with zero
    // bytes.
    dst_->release(0);
    return false;
  }
  // A reader's block may exceed what this engine's block holds.
  length = std::min(length, dst_->block_bytes());
  for (uint64_t i = 0; i < length; ++i) p[i] = kReverse[q[i]];
  src_->release();
  return dst_->release(length);
}

}  // namespace cip
