#include "core/jpegadobe/source/cip_convertyccktoycbcrengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ConvertYCCKToYCbCrEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                            CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ConvertYCCKToYCbCrEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (src_header->bits_per_sample != 8 || src_header->samples_per_pixel != 4 ||
      src_header->data_type() != CIP_DataType_u_integer::instance() || !src_header->palette().empty() ||
      !src_header->is_raw()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ConvertYCCKToYCbCrEngine::initiate()");
    return false;
  }
  header_.samples_per_pixel = 3;
  if (!header_.color_type(CIP_ColorType_ycbcr::instance())) return false;
  return dst_buffer->block_bytes(header_.line_bytes());
}

bool CIP_ConvertYCCKToYCbCrEngine::process_line(const uint8_t* input, uint8_t* output) {
  for (uint64_t x = 0; x < header_.width; ++x, input += 4, output += 3) {
    output[0] = input[3] >= input[0] ? static_cast<uint8_t>(input[3] - input[0]) : 0;
    output[1] = static_cast<uint8_t>(255 - input[1]);
    output[2] = static_cast<uint8_t>(255 - input[2]);
  }
  return true;
}

}  // namespace cip
