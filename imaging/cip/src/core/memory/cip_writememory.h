#pragma once
#include "core/memory/cip_writememorycallbackinfo.h"
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Ends a pipeline in the caller's memory: one buffer (raw image, default
// callback), or a chain of buffers that the callback hands over.
class CIP_WriteMemory : public CIP_EngineCreator {
 public:
  struct CallbackInfo {
    CIP_WriteMemoryCallback function;
    uintptr_t user;
  };

  explicit CIP_WriteMemory(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // counter (may be null) receives the number of bytes written.
  CIP_Engine* engine(CIP_Engine* input, uint8_t* data, uint64_t size, uint64_t* counter,
                     CIP_WriteMemoryCallback callback, uintptr_t user = 0);
  // Without a callback: the library's default callback.
  CIP_Engine* engine(CIP_Engine* input, uint8_t* data, uint64_t size, uint64_t* counter = nullptr);
  CIP_Engine* engine(CIP_Engine* input, uint8_t* data, uint64_t size, uint64_t* counter, const CallbackInfo& callback) {
    return engine(input, data, size, counter, callback.function, callback.user);
  }

  // The library's default callback, which answers false.
  static CIP_WriteMemoryCallback default_function();
  static void default_callback(CallbackInfo& callback);
  static bool is_default_callback(const CallbackInfo& callback);
};

}  // namespace cip
