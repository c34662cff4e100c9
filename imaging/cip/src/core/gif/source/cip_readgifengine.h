// Decodes the first image's LZW data row by row; an interlaced image is
// decoded whole at the first row and handed out in display order.
#pragma once
#include "framework/engine/cip_readengine.h"

namespace cip {

class CIP_GIFInfo;
class CIP_LZWDecoder;

class CIP_ReadGIFEngine : public CIP_ReadEngine {
 public:
  static constexpr uint8_t kMissingValue = 127;

  explicit CIP_ReadGIFEngine(CIP_Manager* manager) : CIP_ReadEngine(manager) {}
  using CIP_ReadEngine::initiate;
  virtual bool initiate(CIP_InputStorage* storage, const CIP_Header* header, CIP_DstBuffer* dst,
                        const CIP_GIFInfo& info);
  bool terminate() override;
  bool execute() override;

 private:
  bool check(const CIP_GIFInfo& info);
  bool execute(uint8_t* row);
  bool decode_for_interlace();
  // Copies the next decode-order rows to display rows start, start + step, ...
  void scatter_rows(const uint8_t* decoded, uint64_t& next, uint64_t start, uint64_t step);

  CIP_LZWDecoder* decoder_ = nullptr;
  uint64_t line_bytes_ = 0;
  uint8_t interlaced_ = 0;
  uint8_t* display_ = nullptr;
  uint64_t first_short_row_ = 0;
  CIP_StatusCode pending_warning_ = CIP_STATUS_NONE;
  uint64_t rows_ = 0;
  uint64_t filled_ = 0, filled_lines_ = 0;  // missing rows handed out
};

}  // namespace cip
