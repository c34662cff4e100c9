/*
 * Turns each line of samples into packed bits by comparing it with one row of a tiled threshold
 * kernel. initiate() checks image and kernel, takes its own copy of the kernel and sizes the
 * destination for 1-bit lines. process_line() relies on those checks and on the base's line
 * counter lines_ to find its kernel row.
 */
#include "core/ordereddither/cip_orderedditherengine.h"

#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

const char kDitherInitiate[] = "CIP_OrderedDitherEngine::initiate()";

}  // namespace

template <class T>
bool CIP_OrderedDitherEngine<T>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                          CIP_DstBuffer* dst_buffer, const CIP_Kernel<unsigned short>& kernel) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, kDitherInitiate);
    return false;
  }
  if (!CIP_ProcessLineToLineWSEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (src_header->bits_per_sample != 8 * sizeof(T) || src_header->samples_per_pixel != 1 ||
      src_header->data_type() != CIP_DataType_u_integer::instance() || !src_header->palette().empty()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kDitherInitiate);
    return false;
  }
  // The kernel may not be larger than the image.
  if (!kernel.is_valid() || !kernel.values() || kernel.width > src_header->width ||
      kernel.height > src_header->height) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kDitherInitiate);
    return false;
  }
  // For 8-bit samples a kernel entry above 255 lies outside the sample range, so the whole kernel
  // is refused.
  if (sizeof(T) == 1) {
    const unsigned short* v = kernel.values();
    const uint64_t n = kernel.count();
    for (uint64_t i = 0; i < n; ++i)
      if (v[i] > 255) {
        CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kDitherInitiate);
        return false;
      }
  }
  if (!kernel_.copy(kernel)) return false;
  pixels_ = src_header->width;
  // The depth must change before line_bytes() is asked, or the block would be sized for the
  // source's lines.
  header_.bits_per_sample = 1;
  return dst_buffer->block_bytes(header_.line_bytes());
}

template <class T>
bool CIP_OrderedDitherEngine<T>::process_line(const uint8_t* input, uint8_t* output) {
  // With origin_y 3, height 4 and lines_ 2 this gives row (3 + 2) % 4 = 1.
  const uint64_t row = (kernel_.origin_y + lines_) % kernel_.height;
  const unsigned short* thresholds = kernel_.values() + row * kernel_.width;
  const unsigned short* const end = thresholds + kernel_.width;
  const unsigned short* t = thresholds + kernel_.origin_x;
  unsigned byte = 0, bit = 0x80;
  uint8_t* out = output;
  for (uint64_t x = 0; x < pixels_; ++x) {
    T sample;
    std::memcpy(&sample, input + x * sizeof(T), sizeof(T));
    if (sample > *t) byte |= bit;
    // The wrap goes to the row's first entry, not back to origin_x, which only shifts where the
    // line starts.
    if (++t == end) t = thresholds;
    bit >>= 1;
    if (bit == 0) {
      *out++ = static_cast<uint8_t>(byte);
      byte = 0;
      bit = 0x80;
    }
  }
  // A width of 10 leaves two bits in the high end of a last byte, its low six bits 0. At a
  // multiple of 8 nothing is pending, and a write would pass the line's end.
  if (bit != 0x80) *out = static_cast<uint8_t>(byte);
  return true;
}

template class CIP_OrderedDitherEngine<unsigned char>;
template class CIP_OrderedDitherEngine<unsigned short>;

}  // namespace cip
