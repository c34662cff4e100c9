#include "core/convertgrayto1bit/cip_convertgrayto1bitengine.h"

#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ConvertGrayTo1BitEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                           CIP_DstBuffer* dst_buffer, uint64_t threshold, bool invert) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ConvertGrayTo1BitEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  const uint16_t bits = src_header->bits_per_sample;
  if (!src_header->palette().empty() || src_header->samples_per_pixel != 1 || (bits != 8 && bits != 16 && bits != 32) ||
      src_header->data_type() != CIP_DataType_u_integer::instance()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ConvertGrayTo1BitEngine::initiate()");
    return false;
  }
  // A threshold at the largest value would leave every bit clear.
  const uint64_t largest = bits == 8 ? 255u : bits == 16 ? 65535u : 4294967295u;
  if (threshold >= largest) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ConvertGrayTo1BitEngine::initiate()");
    return false;
  }
  threshold_ = threshold;
  invert_ = invert;
  width_ = src_header->width;
  source_bits_ = bits;
  header_.bits_per_sample = 1;
  return dst_buffer->block_bytes(header_.line_bytes());
}

template <class T>
void CIP_ConvertGrayTo1BitEngine::threshold_line(const uint8_t* input, uint8_t* output) const {
  const uint64_t groups = width_ / 8, rest = width_ % 8;
  const T limit = static_cast<T>(threshold_);
  const uint8_t flip = invert_ ? 0xFF : 0x00;
  auto sample = [input](uint64_t i) {
    T v;
    std::memcpy(&v, input + i * sizeof(T), sizeof(T));
    return v;
  };
  for (uint64_t g = 0; g < groups; ++g) {
    unsigned byte = 0;
    for (unsigned j = 0; j < 8; ++j) byte |= static_cast<unsigned>(sample(g * 8 + j) > limit) << (7 - j);
    output[g] = static_cast<uint8_t>(byte ^ flip);
  }
  if (rest) {
    unsigned byte = 0;
    for (unsigned j = 0; j < rest; ++j) byte |= static_cast<unsigned>(sample(groups * 8 + j) > limit) << (7 - j);
    // Pad bits stay 0 under inversion.
    const uint8_t used = static_cast<uint8_t>(0xFF << (8 - rest));
    output[groups] = static_cast<uint8_t>((byte ^ flip) & used);
  }
}

bool CIP_ConvertGrayTo1BitEngine::process_line(const uint8_t* input, uint8_t* output) {
  if (source_bits_ == 8)
    threshold_line<uint8_t>(input, output);
  else if (source_bits_ == 16)
    threshold_line<uint16_t>(input, output);
  else
    threshold_line<uint32_t>(input, output);
  return true;
}

}  // namespace cip
