/*
 * Expands a line of single gray samples into a line of RGB pixels. initiate() accepts only raw,
 * unsigned, palette-free gray whose depth equals that of T, then sets up the three-channel output
 * header and the block size. process_line() depends on those checks and copies bytes without
 * looking at their values.
 */
#pragma once
#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/engine/cip_processengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// gray to s_rgb: each sample of T (8 or 16 bits) written three times.
template <class T>
class CIP_ColorSpaceGrayToRGBEngine : public CIP_ProcessLineToLineWSEngine {
 public:
  explicit CIP_ColorSpaceGrayToRGBEngine(CIP_Manager* manager) : CIP_ProcessLineToLineWSEngine(manager) {}
  using CIP_ProcessLineToLineWSEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override {
    static constexpr const char* kWhere = "CIP_ColorSpaceGrayToRGBEngine::initiate()";
    if (!cip_check_version(CIP_VERSION)) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, kWhere);
      return false;
    }
    if (!CIP_ProcessLineToLineWSEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
    if (src_header->bits_per_sample != sizeof(T) * 8 || src_header->color_type() != CIP_ColorType_gray::instance() ||
        src_header->samples_per_pixel != 1 || src_header->data_type() != CIP_DataType_u_integer::instance() ||
        !src_header->is_raw() || !src_header->palette().empty()) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere);
      return false;
    }
    header_.samples_per_pixel = 3;
    if (!header_.color_type(CIP_ColorType_s_rgb::instance())) return false;
    // The block is sized after header_ has become three-channel, since process_line() writes three
    // samples for each one it reads.
    return dst_buffer->block_bytes(header_.line_bytes());
  }

  bool process_line(const uint8_t* input, uint8_t* output) override {
    for (uint64_t x = 0; x < header_.width; ++x, input += sizeof(T)) {
      // The input pointer stays put while three copies are written: a byte of 90 becomes 90, 90,
      // 90. For 16-bit samples the input advances 2 bytes per pixel and the output 6, and memcpy
      // allows any alignment.
      for (int c = 0; c < 3; ++c, output += sizeof(T)) memcpy(output, input, sizeof(T));
    }
    return true;
  }
};

}  // namespace cip
