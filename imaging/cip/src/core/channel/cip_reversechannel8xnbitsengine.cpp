#include "core/channel/cip_reversechannel8xnbitsengine.h"

#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ReverseChannel8xNbitsEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                               CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ReverseChannel8xNbitsEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (!src_header->is_raw() || (src_header->bits_per_sample != 8 && src_header->bits_per_sample != 16)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ReverseChannel8xNbitsEngine::initiate()");
    return false;
  }
  bits_ = src_header->bits_per_sample;
  samples_ = src_header->samples_per_pixel;
  line_bytes_ = src_header->line_bytes();
  return dst_buffer->block_bytes(line_bytes_);
}

bool CIP_ReverseChannel8xNbitsEngine::process_line(const uint8_t* input, uint8_t* output) {
  const uint64_t width = header_.width;
  const uint64_t n = samples_;
  if (bits_ == 8 && n == 3) {
    for (uint64_t p = 0; p < width; ++p, input += 3, output += 3) {
      output[0] = input[2];
      output[1] = input[1];
      output[2] = input[0];
    }
    return true;
  }
  if (bits_ == 8 && n == 4) {
    for (uint64_t p = 0; p < width; ++p, input += 4, output += 4) {
      output[0] = input[3];
      output[1] = input[2];
      output[2] = input[1];
      output[3] = input[0];
    }
    return true;
  }
  const uint64_t b = bits_ / 8;
  const uint64_t pixel = n * b;
  for (uint64_t p = 0; p < width; ++p, input += pixel, output += pixel)
    for (uint64_t i = 0; i < n; ++i) memcpy(output + i * b, input + (n - 1 - i) * b, b);
  return true;
}

}  // namespace cip
