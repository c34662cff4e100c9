#include "core/channel/cip_select1channel1bitengine.h"

#include <cstring>

#include "core/channel/cip_selectchannelline.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_Select1Channel1bitEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                            CIP_DstBuffer* dst_buffer, uint16_t channel,
                                            const CIP_ColorType* color_type) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_Select1Channel1bitEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  samples_ = src_header->samples_per_pixel;
  if (channel >= samples_ || !color_type || color_type->channels() != 1) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Select1Channel1bitEngine::initiate()");
    return false;
  }
  if (!cip_select_is_raw_1bit(*src_header)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_Select1Channel1bitEngine::initiate()");
    return false;
  }
  channel_ = channel;
  src_bits_ = static_cast<uint64_t>(samples_) * src_header->width;
  if (!cip_select_output(header_, *src_header, 1, false, color_type, src_buffer, dst_buffer)) return false;
  dst_line_bytes_ = header_.line_bytes();
  return true;
}

bool CIP_Select1Channel1bitEngine::execute() {
  return cip_select_line_step(src_, dst_, dst_line_bytes_,
                              [this](const uint8_t* in, uint8_t* out) { select_line(in, out); });
}

void CIP_Select1Channel1bitEngine::select_line(const uint8_t* in, uint8_t* out) const {
  memset(out, 0, dst_line_bytes_);
  const uint64_t width = header_.width;
  uint64_t x = 0;
  if (samples_ == 3) {
    // Eight pixels from three source bytes: pixel i of the group is bit 3i + c
    // of the 24-bit word.
    for (; x + 8 <= width; x += 8) {
      const uint8_t* s = in + (x / 8) * 3;
      const uint32_t word = (uint32_t{s[0]} << 16) | (uint32_t{s[1]} << 8) | s[2];
      uint8_t byte = 0;
      for (unsigned i = 0; i < 8; ++i)
        if (word & (0x800000u >> (3 * i + channel_))) byte |= static_cast<uint8_t>(0x80u >> i);
      out[x / 8] = byte;
    }
  } else if (samples_ == 4) {
    // Eight pixels from four source bytes: two pixels per byte, at bits c and 4 + c.
    const uint8_t high = static_cast<uint8_t>(0x80u >> channel_);
    const uint8_t low = static_cast<uint8_t>(0x08u >> channel_);
    for (; x + 8 <= width; x += 8) {
      const uint8_t* s = in + (x / 8) * 4;
      uint8_t byte = 0;
      for (unsigned k = 0; k < 4; ++k) {
        if (s[k] & high) byte |= static_cast<uint8_t>(0x80u >> (2 * k));
        if (s[k] & low) byte |= static_cast<uint8_t>(0x40u >> (2 * k));
      }
      out[x / 8] = byte;
    }
  }
  for (; x < width; ++x) {
    const uint64_t bit = x * samples_ + channel_;
    if (in[bit / 8] & (0x80u >> (bit % 8))) out[x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
  }
}

}  // namespace cip
