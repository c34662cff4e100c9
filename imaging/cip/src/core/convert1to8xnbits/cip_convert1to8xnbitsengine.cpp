/*
 * Replaces each bit of a 1-bit line by one of two values of type T. initiate() checks the source
 * format and the values, works out how many whole input bytes a line has and builds a table with
 * eight output samples for each byte value. process_line() then copies table rows without looking
 * at single bits, and terminate() releases the table.
 */
#include "core/convert1to8xnbits/cip_convert1to8xnbitsengine.h"

#include <cstring>
#include <limits>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class T>
bool CIP_Convert1To8xNBitsEngine<T>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                              CIP_DstBuffer* dst_buffer, const CIP_DataType* type, uint16_t bits,
                                              int32_t value0, int32_t value1) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_Convert1To8xNBitsEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (src_header->data_type() != CIP_DataType_u_integer::instance() || src_header->bits_per_sample != 1 ||
      !src_header->palette().empty()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_Convert1To8xNBitsEngine::initiate()");
    return false;
  }
  // int32_t holds the limits of all four sample types, so the values are compared before they are
  // cut down to T. 255 is refused for signed char and accepted for unsigned char.
  const int32_t low = std::numeric_limits<T>::min(), high = std::numeric_limits<T>::max();
  if ((bits != 8 && bits != 16) || bits != 8 * sizeof(T) || value0 < low || value0 > high || value1 < low ||
      value1 > high || (type != CIP_DataType_u_integer::instance() && type != CIP_DataType_s_integer::instance())) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Convert1To8xNBitsEngine::initiate()");
    return false;
  }
  value0_ = static_cast<T>(value0);
  value1_ = static_cast<T>(value1);
  uint64_t samples = 0;
  // Samples are counted, not pixels, so interleaved channels need no special treatment: 5 pixels
  // of 3 channels are 15 samples, one whole byte and 7 remaining.
  if (!cip_mul(src_header->samples_per_pixel, src_header->width, &samples)) return false;
  whole_bytes_ = samples / 8;
  remaining_ = static_cast<uint16_t>(samples % 8);
  table_ = static_cast<T*>(manager_->allocate(256 * 8 * sizeof(T)));
  if (!table_) return false;
  // Entry e * 8 + j stands for bit 7 - j of byte e, so the top bit comes first. Byte 0x05 gives
  // value0_ five times, then value1_, value0_, value1_.
  for (int e = 0; e < 256; ++e)
    for (int j = 0; j < 8; ++j) table_[e * 8 + j] = (e >> (7 - j)) & 1 ? value1_ : value0_;
  if (!header_.data_type(type)) return false;
  header_.bits_per_sample = bits;
  // Read after type and depth are set, so that it is the length of the widened line.
  uint64_t line = header_.line_bytes();
  if (line == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Convert1To8xNBitsEngine::initiate()");
    return false;
  }
  return dst_buffer->block_bytes(line);
}

template <class T>
bool CIP_Convert1To8xNBitsEngine<T>::terminate() {
  if (table_) manager_->deallocate(table_);
  // Cleared so that a repeated terminate() does not free the table again.
  table_ = nullptr;
  return CIP_ProcessEngine::terminate();
}

template <class T>
bool CIP_Convert1To8xNBitsEngine<T>::process_line(const uint8_t* input, uint8_t* output) {
  const uint64_t group = 8 * sizeof(T);
  for (uint64_t i = 0; i < whole_bytes_; ++i) std::memcpy(output + i * group, table_ + input[i] * 8, group);
  // Only the remaining samples of the last byte are copied; its other bits are padding and must
  // not reach the output.
  if (remaining_) std::memcpy(output + whole_bytes_ * group, table_ + input[whole_bytes_] * 8, remaining_ * sizeof(T));
  return true;
}

template class CIP_Convert1To8xNBitsEngine<signed char>;
template class CIP_Convert1To8xNBitsEngine<unsigned char>;
template class CIP_Convert1To8xNBitsEngine<short>;
template class CIP_Convert1To8xNBitsEngine<unsigned short>;

}  // namespace cip
