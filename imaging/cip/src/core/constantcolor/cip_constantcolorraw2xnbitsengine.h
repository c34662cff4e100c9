/*
 * Packs 2- or 4-bit samples into the one line that the base engine repeats for the whole image.
 * The base part of initiate() runs first, since it provides the header, the line length and the
 * pattern memory used here. Depth and data type are checked before the line is filled, and the
 * output block is then sized to one line.
 */
#pragma once
#include "core/constantcolor/cip_constantcolorrawengine.h"

namespace cip {

// 2- and 4-bit pattern; the operation has checked that the values fit the depth.
template <class T>
class CIP_ConstantColorRaw2xNBitsEngine : public CIP_ConstantColorRawEngine<T> {
 public:
  explicit CIP_ConstantColorRaw2xNBitsEngine(CIP_Manager* manager) : CIP_ConstantColorRawEngine<T>(manager) {}
  using CIP_ConstantColorRawEngine<T>::initiate;
  bool initiate(const CIP_Header* header, CIP_DstBuffer* dst_buffer, const CIP_Vector<T>& values) override {
    static constexpr const char* kWhere = "CIP_ConstantColorRaw2xNBitsEngine::initiate()";
    if (!cip_check_version(CIP_VERSION)) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_VERSION, kWhere);
      return false;
    }
    if (!CIP_ConstantColorRawEngine<T>::initiate(header, dst_buffer, values)) return false;
    const CIP_Header& h = this->header_;
    const unsigned bits = h.bits_per_sample;
    if (bits != 2 && bits != 4) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere);
      return false;
    }
    if (h.data_type() != CIP_DataType_u_integer::instance()) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
      return false;
    }
    uint8_t* p = this->pattern_;
    const uint16_t samples = h.samples_per_pixel;
    // The samples are ORed in, so the line must start at zero; this also leaves pad bits at 0.
    memset(p, 0, this->line_bytes_);
    const unsigned mask = (1u << bits) - 1;
    for (uint64_t x = 0; x < h.width; ++x)
      for (uint16_t c = 0; c < samples; ++c) {
        // Bit offset of the sample within the line. With 4 bits and 3 samples, x = 1 and c = 0
        // give b = 12: byte 1, shift 8 - 4 - 4 = 0, the low half. As 2 and 4 divide 8, no sample
        // crosses a byte boundary.
        const uint64_t b = bits * (x * samples + c);
        p[b / 8] |= static_cast<uint8_t>((values[c] & mask) << (8 - bits - b % 8));
      }
    return dst_buffer->block_bytes(this->line_bytes_);
  }
};

}  // namespace cip
