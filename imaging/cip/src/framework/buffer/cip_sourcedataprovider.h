// Byte-at-a-time reading over a source buffer, for decoders that consume one byte at a time.
#pragma once
#include "framework/base/cip_root.h"

namespace cip {

class CIP_SrcBuffer;

class SourceDataProvider {
 public:
  virtual ~SourceDataProvider() = default;
  virtual bool next(uint8_t* byte) = 0;
};

class CIP_SourceDataProvider : public CIP_Object, public SourceDataProvider {
 public:
  explicit CIP_SourceDataProvider(CIP_Manager* manager) : CIP_Object(manager) {}
  bool initiate(CIP_SrcBuffer* src);
  bool terminate() override;
  bool next(uint8_t* byte) override;

 private:
  CIP_SrcBuffer* src_ = nullptr;
  uint8_t* area_ = nullptr;
  uint64_t index_ = 0;
  uint64_t filled_ = 0;
  uint64_t area_size_ = 0;
};

}  // namespace cip
