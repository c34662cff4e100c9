// A one-dimensional look-up table record that callers fill and hand to CIP_Lut.
#pragma once
#include "framework/base/cip_datatype.h"
#include "framework/base/cip_root.h"

namespace cip {

class CIP_LutData : public CIP_Utility {
 public:
  explicit CIP_LutData(CIP_Manager* manager) : CIP_Utility(manager) {}
  CIP_LutData(const CIP_LutData&) = delete;
  CIP_LutData& operator=(const CIP_LutData&) = delete;
  ~CIP_LutData() override;

  // Replaces the table by a copy of bytes; byte_count must be
  // channels * bits * entries / 8, and 0 exactly when bytes is null.
  bool value(const uint8_t* bytes, uint32_t byte_count);
  bool is_valid() const;
  const uint8_t* table() const { return table_; }
  // channels * bits * entries / 8; 0 when the product does not fit 32 bits.
  uint64_t table_bytes() const;

  uint16_t bits = 0;      // width of one element: 8, 16, 32 or 64
  uint16_t channels = 0;  // 1 (shared table) or one per sample of a pixel
  uint32_t entries = 0;   // per table
  const CIP_DataType* data_type = CIP_DataType_u_integer::instance();

 private:
  uint8_t* table_ = nullptr;
};

}  // namespace cip
