#pragma once
#include "core/memory/cip_readmemorycallbackinfo.h"
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_Header;

// Starts a pipeline from image data in memory: one array, or a first chunk
// followed by chunks a callback hands over.
class CIP_ReadMemory : public CIP_EngineCreator {
 public:
  struct CallbackInfo {
    CIP_ReadMemoryCallback function;
    uintptr_t user;
  };

  explicit CIP_ReadMemory(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(const CIP_Header* header, const uint8_t* data, uint64_t size, uint64_t* position,
                     const CallbackInfo& callback);
  static void default_callback(CallbackInfo& callback);
  static bool is_default_callback(const CallbackInfo& callback);
};

}  // namespace cip
