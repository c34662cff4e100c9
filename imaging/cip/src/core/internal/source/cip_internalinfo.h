// Recognises and describes the library's own raster container ("CIPF").
#pragma once
#include "framework/base/cip_formatinfo.h"

namespace cip {

class CIP_InternalInfo : public CIP_FormatInfo {
 public:
  static constexpr uint32_t kMagic = 0x43495046u;
  static constexpr uint32_t kVersion = 0x00010000u;
  static constexpr uint64_t kHeaderBytes = 56;
  static constexpr uint32_t kMaxPaletteEntries = 65536;

  explicit CIP_InternalInfo(CIP_Manager* manager) : CIP_FormatInfo(manager) {}
  const char* format_name() const override { return "cip"; }
  // True when recognised; the storage then stands at the first data byte.
  bool load(CIP_InputStorage* storage) override;
  uint64_t data_bytes() const { return data_bytes_; }

 private:
  bool load_from(CIP_InputStorage* storage);
  bool read_palette(CIP_InputStorage* storage, uint16_t bits, uint16_t channels, uint32_t entries,
                    uint64_t table_bytes);

  uint64_t data_bytes_ = 0;
};

}  // namespace cip
