// Raw or coded data arriving in chunks from a caller's callback.
#pragma once
#include "core/memory/cip_readmemorycallbackinfo.h"
#include "framework/engine/cip_bufferoutputengine.h"

namespace cip {

class CIP_ReadMemoryEngine : public CIP_BufferOutputEngine {
 public:
  explicit CIP_ReadMemoryEngine(CIP_Manager* manager) : CIP_BufferOutputEngine(manager) {}
  using CIP_BufferOutputEngine::initiate;
  bool initiate(const CIP_Header* header, CIP_DstBuffer* dst, const uint8_t* data, uint64_t size, uint64_t* position,
                CIP_ReadMemoryCallback callback, uintptr_t user);
  bool execute() override;

 private:
  // Points to the caller's counter or to own_position_; a caller's counter must outlive the run.
  uint64_t* position_ = nullptr;
  uint64_t own_position_ = 0;
  CIP_ReadMemoryCallback callback_ = nullptr;
  // The same object is passed on each call, so the callback still finds the previous chunk's data
  // and size in it.
  CIP_ReadMemoryCallbackInfo info_;
  // Once false, execute() returns at once and the callback is not asked again.
  bool active_ = true;
  uint64_t lines_ = 0;
  // Not owned: the caller's chunk must stay valid until its left_ bytes are copied.
  const uint8_t* chunk_ = nullptr;
  uint64_t left_ = 0;
};

}  // namespace cip
