/*
 * Declares the engine for 2x1 units, which needs no stored row because a unit covers a single row.
 */
#pragma once
#include "core/tiff/cip_upsamplechromaengine.h"

namespace cip {

class CIP_UpsampleChroma422Engine : public CIP_UpsampleChromaEngine {
 public:
  explicit CIP_UpsampleChroma422Engine(CIP_Manager* manager) : CIP_UpsampleChromaEngine(manager) {}
  bool process_row(uint8_t* out) override;
  uint64_t row_bytes(uint64_t width) const override;
};

}  // namespace cip
