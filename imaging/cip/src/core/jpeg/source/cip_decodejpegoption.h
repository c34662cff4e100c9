// What the JPEG decode operation passes on: tables for streams without
// their own, the resynchronisation line count and the output scale.
#pragma once
#include "core/decode/cip_decodeoption.h"
#include "core/jpeg/source/cip_jpegtableinfo.h"

namespace cip {

class CIP_DecodeJPEGOption : public CIP_DecodeOption {
 public:
  CIP_DecodeJPEGOption(CIP_Manager* manager, const CIP_JPEGTableInfo* table_info, uint64_t resync_lines,
                       int32_t scale);
  CIP_DecodeJPEGOption(const CIP_DecodeJPEGOption&) = delete;
  ~CIP_DecodeJPEGOption() override;
  // Shares the given tables (null drops the held ones); false when the
  // holder cannot be made.
  bool table_info(const CIP_JPEGTableInfo* tables);
  const CIP_JPEGTableInfo* table_info() const { return table_info_; }
  uint8_t resync_lines() const { return static_cast<uint8_t>(resync_lines_ & 0xFF); }
  int32_t scale() const { return scale_; }

 private:
  CIP_JPEGTableInfo* table_info_ = nullptr;
  uint64_t resync_lines_ = 0;
  int32_t scale_ = 256;
};

}  // namespace cip
