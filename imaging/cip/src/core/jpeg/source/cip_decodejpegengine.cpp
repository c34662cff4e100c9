/*
 * Decodes a JPEG stream into a destination buffer, one line per execute() call, at full or reduced
 * size and optionally with the first component only. initiate() checks the parsed info against
 * what can be decoded, keeps its codec state and rewrites the header to describe raw output. The
 * first execute() passes scale and component choice to the codec context, then starts
 * decompression, so both are set before the start.
 */
#include "core/jpeg/source/cip_decodejpegengine.h"

#include <cmath>

#include "core/jpeg/source/cip_jpeginfo.h"
#include "framework/buffer/cip_dstbuffer.h"

namespace cip {

namespace {

// Codes in the second group pass only for frames that are not progressive: 0x222121 is accepted in
// a sequential frame and refused in a progressive one. Unlisted codes are refused for both.
bool sampling_supported(int32_t code, bool progressive) {
  switch (static_cast<uint32_t>(code)) {
    case 0x111111: case 0x211111: case 0x221111: case 0x411111: case 0x121111:
    case 0x421111: case 0x241111: case 0x141111: case 0x11111111:
      return true;
    case 0x222121: case 0x221212: case 0x412121: case 0x141212: case 0x442222: case 0x22111122:
      return !progressive;
    default:
      return false;
  }
}

}  // namespace

bool CIP_DecodeJPEGEngine::terminate() {
  internal_.release();
  return CIP_ReadEngine::terminate();
}

bool CIP_DecodeJPEGEngine::initiate(CIP_InputStorage* storage, const CIP_JPEGInfo& info, CIP_DstBuffer* dst,
                                    int32_t scale, bool luminance_only) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_DecodeJPEGEngine::initiate()");
    return false;
  }
  if (!CIP_ReadEngine::initiate(storage, &info.header(), dst)) return false;
  // The test of internal() here guards the later internal()->context() call, which is reached only
  // while ok holds.
  bool ok = (info.samples_per_pixel == 1 || info.samples_per_pixel == 3 || info.samples_per_pixel == 4) &&
            info.encode_type() == CIP_EncodeType_jpeg::instance() &&
            info.data_type() == CIP_DataType_u_integer::instance() && info.internal();
  // Only the denominators the codec has; anything else would divide by 0
  // or ask for a size the codec cannot make.
  ok = ok && (scale == 256 || scale == 128 || scale == 64 || scale == 32);
  // 16-bit samples pass only on this branch, and lossless frames come out at full size with every
  // component.
  if (ok && info.is_lossless()) {
    ok = (info.bits_per_sample == 8 || info.bits_per_sample == 16) && scale == 256 && !luminance_only;
  } else if (ok) {
    ok = info.bits_per_sample == 8 && sampling_supported(info.sampling_code(), info.is_progressive()) &&
         (info.is_scalable() || scale == 256);
  }
  // One sample a pixel is only the first component's for colour spaces
  // whose first component is lightness, or for one-component frames.
  if (ok && luminance_only) {
    const int32_t stored = info.internal()->context()->stream_colour;
    ok = info.samples_per_pixel == 1 || stored == jcodec_colour_ycbcr || stored == jcodec_colour_itu_lab ||
         stored == jcodec_colour_icc_lab;
  }
  if (!ok) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_DecodeJPEGEngine::initiate()");
    return false;
  }
  internal_ = info.internal();
  scale_ = scale;
  luminance_only_ = luminance_only;
  if (!header_.encode_type(CIP_EncodeType_raw::instance())) return false;
  // The four scales give exact divisors 1, 2, 4 and 8. Halves round up: a height of 100 at scale
  // 32 is 12.5 and becomes 13.
  const double f = 1.0 / static_cast<double>(256 / scale);
  header_.height = static_cast<uint64_t>(std::floor(static_cast<double>(info.height) * f + 0.5));
  header_.width = static_cast<uint64_t>(std::floor(static_cast<double>(info.width) * f + 0.5));
  if (luminance_only) {
    header_.samples_per_pixel = 1;
    if (!header_.color_type(CIP_ColorType_gray::instance())) return false;
  }
  // Comes last because line_bytes() must reflect the new width and sample count.
  return dst->block_bytes(header_.line_bytes());
}

bool CIP_DecodeJPEGEngine::execute() {
  // Counting before comparing makes lines_ run from 1 to height; the call after the last line
  // returns false without touching the buffer.
  if (++lines_ > header_.height) return false;
  uint8_t* line = dst_->get();
  if (!line) return false;
  if (lines_ == 1) {
    jcodec_context* context = internal_->context();
    jcodec_set_scale(context, 256 / scale_);
    if (luminance_only_) jcodec_set_first_component_only(context, 1);
    const jcodec_status status = internal_->start_decompress();
    // A positive status other than jcodec_ok is reported but decoding goes on; below 1 the buffer
    // is released with 0 bytes.
    if (status != jcodec_ok) internal_->report_status(status, "execute()");
    if (status < 1) {
      dst_->release(0);
      return false;
    }
  }
  const jcodec_status status = internal_->read_line(line);
  if (status <= 0) {
    internal_->report_status(status, "execute()");
    dst_->release(0);
    return false;
  }
  // The line is still delivered in full, with a warning.
  if (status > 1) CIP_REPORT(manager_, CIP_STATUS_WARNING_SHORT_DATA, "CIP_DecodeJPEGEngine::execute()");
  return dst_->release(header_.line_bytes());
}

}  // namespace cip
