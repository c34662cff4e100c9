#pragma once
#include "framework/engine/cip_bufferoutputengine.h"

namespace cip {

// The writer of a caller's byte array: its readers read the array directly,
// so it never runs.
class CIP_ReadByteArrayEngine : public CIP_BufferOutputEngine {
 public:
  explicit CIP_ReadByteArrayEngine(CIP_Manager* manager) : CIP_BufferOutputEngine(manager) {}
  bool initiate(const CIP_Header* header, CIP_DstBuffer* dst) override;
  bool execute() override;
};

}  // namespace cip
