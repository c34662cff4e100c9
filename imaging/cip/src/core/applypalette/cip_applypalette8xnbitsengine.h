#pragma once
#include <cstring>

#include "core/applypalette/cip_applypaletteengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// 8- or 16-bit indices (I) into entries of 8- or 16-bit samples (E).
template <class I, class E>
class CIP_ApplyPalette8xNBitsEngine : public CIP_ApplyPaletteEngine {
 public:
  explicit CIP_ApplyPalette8xNBitsEngine(CIP_Manager* manager) : CIP_ApplyPaletteEngine(manager) {}
  using CIP_ApplyPaletteEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override {
    static constexpr const char* kWhere = "CIP_ApplyPalette8xNBitsEngine::initiate()";
    if (!cip_check_version(CIP_VERSION)) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, kWhere);
      return false;
    }
    if (!CIP_ApplyPaletteEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
    if (src_header->data_type() != CIP_DataType_u_integer::instance() || src_header->bits_per_sample != sizeof(I) * 8 ||
        palette_.bits != sizeof(E) * 8) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere);
      return false;
    }
    table_ = palette_.table();
    width_ = header_.width;
    return true;
  }

  bool process_line(const uint8_t* input, uint8_t* output) override {
    const size_t entry = sizeof(E) * channels_;
    for (uint64_t x = 0; x < width_; ++x, input += sizeof(I), output += entry) {
      I index;
      memcpy(&index, input, sizeof(I));
      memcpy(output, table_ + index * entry, entry);
    }
    return true;
  }

 private:
  const uint8_t* table_ = nullptr;
  uint64_t width_ = 0;
};

}  // namespace cip
