// Reads a byte range of an input storage into an engine output.
#pragma once
#include "framework/engine/cip_readengine.h"
#include "framework/io/cip_byteswapper.h"

namespace cip {

class CIP_ReadStorageEngine : public CIP_ReadEngine {
 public:
  explicit CIP_ReadStorageEngine(CIP_Manager* manager) : CIP_ReadEngine(manager), swapper_(2) {}
  using CIP_ReadEngine::initiate;
  bool initiate(CIP_InputStorage* storage, const CIP_Header* header, CIP_DstBuffer* dst, int64_t offset, int64_t gap,
                int byte_order);
  bool execute() override;

 private:
  int64_t gap_ = 0;
  uint64_t blocks_ = 0;
  uint32_t sample_bytes_ = 1;
  int byte_order_ = 1;
  CIP_ByteSwapper swapper_;
};

}  // namespace cip
