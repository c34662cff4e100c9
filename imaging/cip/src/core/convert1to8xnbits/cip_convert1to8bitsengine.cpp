/*
 * Turns 1-bit pixels into pixels of N samples of T by table lookup, one input byte at a time.
 * initiate() settles the colours for 0 and 1 bits through take_color(), stores eight ready pixels
 * for each of the 256 byte values and sets depth, channels and colour type of the output header.
 * process_line() only copies from that table, so it needs a successful initiate() before it;
 * terminate() frees the table. The block sizes of the buffers are not set here.
 */
#include "core/convert1to8xnbits/cip_convert1to8bitsengine.h"

#include <cstring>
#include <limits>

#include "core/colorvalue/cip_colorvalue.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {
const char* const kConvert1To8Where = "CIP_Convert1To8BitsEngine<N, T>::initiate()";
}  // namespace

template <int N, class T>
bool CIP_Convert1To8BitsEngine<N, T>::take_color(const CIP_Vector<unsigned int>& given, unsigned int gray,
                                                 const CIP_ColorType* target, CIP_Vector<unsigned int>& out) {
  out.clear();
  if (!given.empty()) {
    // initiate() has checked that at least N values are present; further ones are ignored.
    for (int i = 0; i < N; ++i)
      if (!out.push_back(given[i])) return false;
    return true;
  }
  // An empty colour starts as one gray value at the output depth and is transformed to the target
  // type, which yields the values for that type's own channels.
  CIP_Vector<unsigned int> one(manager_);
  if (!one.push_back(gray)) return false;
  CIP_ColorValue value(manager_);
  if (!value.set(bits_, CIP_ColorType_gray::instance(), one) || !value.transform_to(target)) return false;
  if (value.values.size() < static_cast<size_t>(N)) return false;
  for (int i = 0; i < N; ++i)
    if (!out.push_back(value.values[i])) return false;
  return true;
}

template <int N, class T>
bool CIP_Convert1To8BitsEngine<N, T>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                               CIP_DstBuffer* dst_buffer, const CIP_ColorType* color_type,
                                               const CIP_Vector<unsigned int>& color0,
                                               const CIP_Vector<unsigned int>& color1) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_VERSION, kConvert1To8Where, 242);
    return false;
  }
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (src_header->bits_per_sample != 1 || src_header->samples_per_pixel != 1 ||
      src_header->data_type() != CIP_DataType_u_integer::instance() || !src_header->is_raw() ||
      !src_header->palette().empty()) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kConvert1To8Where, 252);
    return false;
  }
  // An empty colour passes because take_color() supplies a default. Otherwise the first N values
  // must exist and fit T: 300 is refused for unsigned char and accepted for unsigned short.
  auto fits = [](const CIP_Vector<unsigned int>& c) {
    if (c.empty()) return true;
    if (c.size() < static_cast<size_t>(N)) return false;
    for (int i = 0; i < N; ++i)
      if (c[i] > std::numeric_limits<T>::max()) return false;
    return true;
  };
  if (!color_type || !fits(color0) || !fits(color1)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, kConvert1To8Where, 259);
    return false;
  }
  // Defaults keep the input's meaning: 0 is black in gray, 1 is black otherwise.
  const unsigned int top = std::numeric_limits<T>::max();
  const bool gray = src_header->color_type() == CIP_ColorType_gray::instance();
  // With 8-bit output and a gray source the default grays are 0 for 0 bits and 255 for 1 bits; for
  // another source colour type they are swapped.
  if (!take_color(color0, gray ? 0 : top, color_type, color0_) ||
      !take_color(color1, gray ? top : 0, color_type, color1_))
    return false;
  const uint64_t width = src_header->width;
  // A width of 13 gives one whole input byte and 5 pixels from the next.
  partial_pixels_ = width % 8;
  whole_bytes_ = width / 8;
  table_ = static_cast<T*>(manager_->allocate(256 * 8 * N * sizeof(T)));
  if (!table_) return false;
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned k = 0; k < 8; ++k) {
      // The top bit is the leftmost pixel, so k = 0 reads bit 7. Byte 0x80 yields one pixel of
      // color1_ followed by seven of color0_.
      const CIP_Vector<unsigned int>& c = (b >> (7 - k)) & 1 ? color1_ : color0_;
      for (int i = 0; i < N; ++i) table_[(b * 8 + k) * N + i] = static_cast<T>(c[i]);
    }
  header_.bits_per_sample = bits_;
  header_.samples_per_pixel = N;
  return header_.color_type(color_type) && header_.data_type(CIP_DataType_u_integer::instance());
}

template <int N, class T>
bool CIP_Convert1To8BitsEngine<N, T>::terminate() {
  if (table_) manager_->deallocate(table_);
  table_ = nullptr;
  return CIP_ProcessLineToLineEngine::terminate();
}

template <int N, class T>
bool CIP_Convert1To8BitsEngine<N, T>::process_line(const uint8_t* input, uint8_t* output) {
  // group counts bytes, while the offset into table_ counts elements of T. With N = 3 and unsigned
  // short, one input byte covers 48 output bytes but 24 table elements.
  constexpr uint64_t group = 8 * N * sizeof(T);
  for (uint64_t i = 0; i < whole_bytes_; ++i) std::memcpy(output + i * group, table_ + input[i] * 8 * N, group);
  // The extra input byte is read only if the width is not a multiple of 8, and just its used
  // pixels are copied; a full group would run past the last pixel of the line.
  if (partial_pixels_)
    std::memcpy(output + whole_bytes_ * group, table_ + input[whole_bytes_] * 8 * N, partial_pixels_ * N * sizeof(T));
  return true;
}

// The member functions are defined in this source file, so a further pair of N and T needs its own
// instantiation here to link.
template class CIP_Convert1To8BitsEngine<3, unsigned char>;
template class CIP_Convert1To8BitsEngine<3, unsigned short>;
template class CIP_Convert1To8BitsEngine<4, unsigned char>;
template class CIP_Convert1To8BitsEngine<4, unsigned short>;

}  // namespace cip
