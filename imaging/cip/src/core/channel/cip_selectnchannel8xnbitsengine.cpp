/*
 * Copies a run of neighbouring channels from each pixel of byte-sized samples, one memcpy per
 * pixel. initiate() checks the run and the sample width and stores the sizes. execute() derives
 * its byte steps from them for the converter it hands to cip_select_line_step, so initiate() must
 * have succeeded first.
 */
#include "core/channel/cip_selectnchannel8xnbitsengine.h"

#include <cstring>

#include "core/channel/cip_selectchannelline.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_SelectNChannel8xNbitsEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                               CIP_DstBuffer* dst_buffer, uint16_t first, uint16_t count,
                                               const CIP_ColorType* color_type) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_SelectNChannel8xNbitsEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  samples_ = src_header->samples_per_pixel;
  bits_ = src_header->bits_per_sample;
  if (!cip_select_run_valid(first, count, samples_, color_type)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_SelectNChannel8xNbitsEngine::initiate()");
    return false;
  }
  // Samples are moved as whole bytes without being interpreted, so the width is tested here but
  // not whether they are integer or floating.
  if (!src_header->is_raw() || (bits_ != 8 && bits_ != 16 && bits_ != 32 && bits_ != 64)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_SelectNChannel8xNbitsEngine::initiate()");
    return false;
  }
  first_ = first;
  count_ = count;
  if (!cip_select_output(header_, *src_header, count, true, color_type, src_buffer, dst_buffer)) return false;
  src_line_bytes_ = src_header->line_bytes();
  dst_line_bytes_ = header_.line_bytes();
  return true;
}

bool CIP_SelectNChannel8xNbitsEngine::execute() {
  return cip_select_line_step(src_, dst_, dst_line_bytes_, [this](const uint8_t* in, uint8_t* out) {
    const uint64_t b = bits_ / 8;
    const uint64_t src_pixel = samples_ * b;
    const uint64_t dst_pixel = count_ * b;
    const uint64_t offset = first_ * b;
    // With 4 channels of 16 bits, first_ 1 and count_ 2, src_pixel is 8, dst_pixel 4 and offset 2,
    // so pixel 2 copies bytes 18 to 21 to bytes 8 to 11. Bytes at the line end that do not fill a
    // pixel are skipped.
    for (uint64_t s = 0, d = 0; s + src_pixel <= src_line_bytes_; s += src_pixel, d += dst_pixel)
      memcpy(out + d, in + s + offset, dst_pixel);
  });
}

}  // namespace cip
