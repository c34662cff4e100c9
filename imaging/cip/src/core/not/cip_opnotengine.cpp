/*
 * Inverts raw lines by complementing their bytes, which needs no knowledge of sample borders.
 * initiate stores the line length that process_line depends on, so it must succeed first.
 */
#include "core/not/cip_opnotengine.h"

#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_OpNotEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_OpNotEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  uint16_t bits = src_header->bits_per_sample;
  // Palette images are refused because complementing an index would pick another colour, not the
  // inverse one.
  if ((bits != 1 && bits != 8 && bits != 16) || src_header->data_type() != CIP_DataType_u_integer::instance() ||
      !src_header->palette().empty()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_OpNotEngine::initiate()");
    return false;
  }
  bytes_per_line_ = src_header->line_bytes();
  return dst_buffer->block_bytes(bytes_per_line_);
}

bool CIP_OpNotEngine::process_line(const uint8_t* input, uint8_t* output) {
  // The odd bytes go first so that the rest divides into words: a 10-byte line takes 2 single
  // bytes, then 2 words.
  uint64_t head = bytes_per_line_ % 4;
  uint64_t i = 0;
  for (; i < head; ++i) output[i] = static_cast<uint8_t>(~input[i]);
  for (; i < bytes_per_line_; i += 4) {
    uint32_t word;
    memcpy(&word, input + i, 4);
    word = ~word;
    memcpy(output + i, &word, 4);
  }
  return true;
}

}  // namespace cip
