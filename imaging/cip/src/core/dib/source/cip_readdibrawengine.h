// Delivers uncompressed and bit-field DIB lines top line first, in the
// library's sample layout; each line is fetched by an absolute seek, so
// bottom-up data is read backwards without holding the image.
#pragma once
#include "framework/engine/cip_readengine.h"

namespace cip {

class CIP_DIBInfo;

class CIP_ReadDIBRawEngine : public CIP_ReadEngine {
 public:
  explicit CIP_ReadDIBRawEngine(CIP_Manager* manager) : CIP_ReadEngine(manager) {}
  using CIP_ReadEngine::initiate;
  virtual bool initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst, const CIP_DIBInfo& info);
  bool terminate() override;
  bool execute() override;

 private:
  bool fetch(uint8_t* out, uint64_t out_bytes);
  void convert(uint8_t* out);
  static bool bottom_up(const CIP_DIBInfo& info);

  uint32_t lines_ = 0;
  // The lines delivered before the page ends: the height, or fewer when the
  // data holds far fewer.
  uint64_t rows_ = 0;
  // Zeros handed out for missing data, and whether the last line was short.
  uint64_t filled_ = 0, filled_lines_ = 0;
  bool short_ = false;
  uint16_t bit_count_ = 0;
  uint64_t file_line_bytes_ = 0;
  uint64_t padding_ = 0;
  uint8_t last_mask_ = 0xFF;
  uint8_t* line_buffer_ = nullptr;
  bool bottom_up_ = false;
  uint64_t pixel_start_ = 0;
  uint32_t compression_ = 0;
  uint32_t masks_[3] = {};
  uint64_t shifts_[3] = {};
};

}  // namespace cip
