/*
 * Builds one line of 1-bit samples for an image of a single colour, most significant bit first.
 * initiate() lets the shared base check the header and the value count and allocate the line, then
 * accepts only unsigned 1-bit data, fills the line and sizes the output block to it. The base's
 * execute() copies that line once per image line.
 */
#pragma once
#include "core/constantcolor/cip_constantcolorrawengine.h"

namespace cip {

// 1-bit pattern: any value other than 0 sets its bit.
template <class T>
class CIP_ConstantColorRaw1Engine : public CIP_ConstantColorRawEngine<T> {
 public:
  explicit CIP_ConstantColorRaw1Engine(CIP_Manager* manager) : CIP_ConstantColorRawEngine<T>(manager) {}
  using CIP_ConstantColorRawEngine<T>::initiate;
  bool initiate(const CIP_Header* header, CIP_DstBuffer* dst_buffer, const CIP_Vector<T>& values) override {
    static constexpr const char* kWhere = "CIP_ConstantColorRaw1Engine::initiate()";
    if (!cip_check_version(CIP_VERSION)) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_VERSION, kWhere);
      return false;
    }
    if (!CIP_ConstantColorRawEngine<T>::initiate(header, dst_buffer, values)) return false;
    const CIP_Header& h = this->header_;
    if (h.data_type() != CIP_DataType_u_integer::instance() || h.bits_per_sample != 1) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere);
      return false;
    }
    uint8_t* p = this->pattern_;
    const uint16_t samples = h.samples_per_pixel;
    if (samples == 1) {
      // Pad bits take the value too.
      memset(p, values[0] != 0 ? 0xFF : 0x00, this->line_bytes_);
    } else {
      memset(p, 0, this->line_bytes_);
      // Samples are interleaved: sample c of pixel x is bit x * samples + c, counted from the top
      // of the first byte. Values 1, 0, 1 and a width of 2 give bits 101101, stored as 0xB4 with
      // two zero pad bits.
      for (uint64_t x = 0; x < h.width; ++x)
        for (uint16_t c = 0; c < samples; ++c)
          if (values[c] != 0) {
            const uint64_t k = x * samples + c;
            p[k / 8] |= static_cast<uint8_t>(0x80u >> (k % 8));
          }
    }
    return dst_buffer->block_bytes(this->line_bytes_);
  }
};

}  // namespace cip
