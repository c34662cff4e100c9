/*
 * Adapts the shared look-up to signed input by moving the index origin to the middle of each
 * table; copying the table and replacing samples stay with the base class.
 */
#pragma once
#include "core/lut/cip_lut8xnbitsengine.h"

namespace cip {

// Look-up for signed input: entry 0 serves the most negative sample.
template <class In, class Out>
class CIP_LutS8xNbitsEngine : public CIP_Lut8xNbitsEngine<In, Out> {
 public:
  explicit CIP_LutS8xNbitsEngine(CIP_Manager* manager) : CIP_Lut8xNbitsEngine<In, Out>(manager) {}
  using CIP_Lut8xNbitsEngine<In, Out>::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                const CIP_LutData* lut, const CIP_ColorType* color_type) override {
    if (!cip_check_version(CIP_VERSION)) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_VERSION, "CIP_LutS8xNbitsEngine::initiate()");
      return false;
    }
    // Set before the base initiate, which adds it to every channel pointer: 128 for 8-bit input,
    // 32768 for 16-bit. Set afterwards it would have no effect.
    this->bias_ = 1u << (sizeof(In) * 8 - 1);
    if (!CIP_Lut8xNbitsEngine<In, Out>::initiate(src_header, src_buffer, dst_buffer, lut, color_type)) return false;
    if (src_header->data_type() != CIP_DataType_s_integer::instance()) {
      CIP_REPORT(this->manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_LutS8xNbitsEngine::initiate()");
      return false;
    }
    return true;
  }
};

}  // namespace cip
