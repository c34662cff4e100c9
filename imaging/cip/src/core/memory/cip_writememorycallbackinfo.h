#pragma once
#include <cstdint>

namespace cip {

// What the memory writer's callback gets: the buffer just filled (data, size);
// the callback stores the next buffer there and answers true, or answers false
// to stop.
class CIP_WriteMemoryCallbackInfo {
 public:
  virtual ~CIP_WriteMemoryCallbackInfo() = default;
  uint64_t call = 1;
  uint8_t* data = nullptr;
  uint64_t size = 0;
  uintptr_t user = 0;
};

typedef bool (*CIP_WriteMemoryCallback)(CIP_WriteMemoryCallbackInfo* info);

}  // namespace cip
