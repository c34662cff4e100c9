#pragma once
#include <cstring>

#include "core/applypalette/cip_applypaletteengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// 1-bit indices; E is the entry sample type (8 or 16 bits).
template <class E>
class CIP_ApplyPalette1BitEngine : public CIP_ApplyPaletteEngine {
 public:
  explicit CIP_ApplyPalette1BitEngine(CIP_Manager* manager) : CIP_ApplyPaletteEngine(manager) {}
  using CIP_ApplyPaletteEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override {
    static constexpr const char* kWhere = "CIP_ApplyPalette1BitEngine::initiate()";
    if (!cip_check_version(CIP_VERSION)) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, kWhere);
      return false;
    }
    if (!CIP_ApplyPaletteEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
    if (src_header->bits_per_sample != 1 || src_header->samples_per_pixel != 1 || palette_.bits != sizeof(E) * 8) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere);
      return false;
    }
    table_ = palette_.table();
    full_bytes_ = header_.width / 8;
    remaining_bits_ = static_cast<uint32_t>(header_.width % 8);
    return true;
  }

  bool process_line(const uint8_t* input, uint8_t* output) override {
    const size_t entry = sizeof(E) * channels_;
    uint8_t* out = output;
    for (uint64_t i = 0; i < full_bytes_; ++i)
      for (int b = 7; b >= 0; --b, out += entry) memcpy(out, table_ + ((input[i] >> b) & 1) * entry, entry);
    for (uint32_t b = 0; b < remaining_bits_; ++b, out += entry)
      memcpy(out, table_ + ((input[full_bytes_] >> (7 - b)) & 1) * entry, entry);
    return true;
  }

 private:
  const uint8_t* table_ = nullptr;
  uint64_t full_bytes_ = 0;
  uint32_t remaining_bits_ = 0;
};

}  // namespace cip
