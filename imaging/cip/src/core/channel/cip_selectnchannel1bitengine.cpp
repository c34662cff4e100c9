/*
 * Copies a run of channels out of packed 1-bit pixels bit by bit, since a kept sample may land on
 * another bit position than it had. initiate() checks the run and the sample layout and stores the
 * counts. execute() hands a line converter built on those stored values to cip_select_line_step,
 * so it needs a successful initiate() first.
 */
#include "core/channel/cip_selectnchannel1bitengine.h"

#include <cstring>

#include "core/channel/cip_selectchannelline.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_SelectNChannel1bitEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                            CIP_DstBuffer* dst_buffer, uint16_t first, uint16_t count,
                                            const CIP_ColorType* color_type) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_SelectNChannel1bitEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  samples_ = src_header->samples_per_pixel;
  if (!cip_select_run_valid(first, count, samples_, color_type)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_SelectNChannel1bitEngine::initiate()");
    return false;
  }
  if (!cip_select_is_raw_1bit(*src_header)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_SelectNChannel1bitEngine::initiate()");
    return false;
  }
  first_ = first;
  count_ = count;
  src_bits_ = static_cast<uint64_t>(samples_) * src_header->width;
  if (!cip_select_output(header_, *src_header, count, true, color_type, src_buffer, dst_buffer)) return false;
  dst_line_bytes_ = header_.line_bytes();
  return true;
}

bool CIP_SelectNChannel1bitEngine::execute() {
  return cip_select_line_step(src_, dst_, dst_line_bytes_, [this](const uint8_t* in, uint8_t* out) {
    // The loop only sets bits and clears none, so the line must start as zeros; padding bits at
    // its end stay 0 as well.
    memset(out, 0, dst_line_bytes_);
    const uint64_t width = header_.width;
    for (uint64_t x = 0; x < width; ++x) {
      for (uint16_t i = 0; i < count_; ++i) {
        // Bit 0 is the top bit of byte 0. With samples_ 4, first_ 1 and count_ 2, pixel 1 at i = 0
        // reads bit 5 (mask 0x04) and writes bit 2 (mask 0x20).
        const uint64_t s = x * samples_ + first_ + i;
        if (in[s / 8] & (0x80u >> (s % 8))) {
          const uint64_t d = x * count_ + i;
          out[d / 8] |= static_cast<uint8_t>(0x80u >> (d % 8));
        }
      }
    }
  });
}

}  // namespace cip
