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

namespace {

uint8_t clamp_round(double v) { return static_cast<uint8_t>(v <= 0.0 ? 0 : v >= 255.0 ? 255 : static_cast<int>(v + 0.5)); }

}  // namespace

// YCCK holds the inks C, M and Y as the R, G and B of its YCbCr and the
// black as Adobe's inverted K: a colour is (255 - ink) x K / 255. Taking K - Y
// for the luma instead darkens every colour by Y x (255 - K) / 255.
bool CIP_ConvertYCCKToYCbCrEngine::process_line(const uint8_t* input, uint8_t* output) {
  for (uint64_t x = 0; x < header_.width; ++x, input += 4, output += 3) {
    const double y = input[0], cb = input[1] - 128.0, cr = input[2] - 128.0, k = input[3] / 255.0;
    const double r = (255.0 - clamp_round(y + 1.402 * cr)) * k;
    const double g = (255.0 - clamp_round(y - 0.344136286 * cb - 0.714136286 * cr)) * k;
    const double b = (255.0 - clamp_round(y + 1.772 * cb)) * k;
    output[0] = clamp_round(0.299 * r + 0.587 * g + 0.114 * b);
    output[1] = clamp_round(-0.168735892 * r - 0.331264108 * g + 0.5 * b + 128.0);
    output[2] = clamp_round(0.5 * r - 0.418687589 * g - 0.081312411 * b + 128.0);
  }
  return true;
}

}  // namespace cip
