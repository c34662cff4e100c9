/*
 * Lays out one line of whole-byte samples of type T, which the base engine then writes for each
 * image line. The base part of initiate() must come first, as it allocates the pattern. T and the
 * header have to agree in width and in kind before any sample is copied.
 */
#pragma once
#include <type_traits>

#include "core/constantcolor/cip_constantcolorrawengine.h"

namespace cip {

// Whole-byte pattern: element x * samples + c is value c, in host byte order.
template <class T>
class CIP_ConstantColorRaw8xNBitsEngine : public CIP_ConstantColorRawEngine<T> {
 public:
  explicit CIP_ConstantColorRaw8xNBitsEngine(CIP_Manager* manager) : CIP_ConstantColorRawEngine<T>(manager) {}
  using CIP_ConstantColorRawEngine<T>::initiate;
  bool initiate(const CIP_Header* header, CIP_DstBuffer* dst_buffer, const CIP_Vector<T>& values) override {
    static constexpr const char* kWhere = "CIP_ConstantColorRaw8xNBitsEngine::initiate()";
    if (!cip_check_version(CIP_VERSION)) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_VERSION, kWhere);
      return false;
    }
    if (!CIP_ConstantColorRawEngine<T>::initiate(header, dst_buffer, values)) return false;
    const CIP_Header& h = this->header_;
    const unsigned bits = h.bits_per_sample;
    if (bits != 8 && bits != 16 && bits != 32 && bits != 64) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere);
      return false;
    }
    // The kind of T decides which data type the header must carry: floating for float and double,
    // signed for types such as short, unsigned for the rest.
    const CIP_DataType* type = std::is_floating_point_v<T> ? CIP_DataType_floating::instance()
                               : std::is_signed_v<T>       ? CIP_DataType_s_integer::instance()
                                                           : CIP_DataType_u_integer::instance();
    // The loop below advances by sizeof(T) while the pattern was sized from the header, so the two
    // widths must be equal. Float values with a 32-bit unsigned header pass the width test but
    // fail on the type.
    if (bits != sizeof(T) * 8 || h.data_type() != type) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
      return false;
    }
    uint8_t* p = this->pattern_;
    const uint16_t samples = h.samples_per_pixel;
    // Width 2 with the 8-bit values 10, 20, 30 gives the bytes 10 20 30 10 20 30.
    for (uint64_t x = 0; x < h.width; ++x)
      for (uint16_t c = 0; c < samples; ++c, p += sizeof(T)) memcpy(p, &values[c], sizeof(T));
    return dst_buffer->block_bytes(this->line_bytes_);
  }
};

}  // namespace cip
