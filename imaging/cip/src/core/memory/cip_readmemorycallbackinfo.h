#pragma once
#include <cstdint>

namespace cip {

// What the memory reader's callback gets: it stores the next chunk's data and
// size and answers true, or answers false at the end of the stream.
class CIP_ReadMemoryCallbackInfo {
 public:
  virtual ~CIP_ReadMemoryCallbackInfo() = default;
  uint64_t chunk = 1;
  const uint8_t* data = nullptr;
  uint64_t size = 0;
  uintptr_t user = 0;
};

typedef bool (*CIP_ReadMemoryCallback)(CIP_ReadMemoryCallbackInfo* info);

}  // namespace cip
