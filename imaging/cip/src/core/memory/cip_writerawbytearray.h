#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Ends a pipeline of a raw image in one caller buffer.
class CIP_WriteRawByteArray : public CIP_EngineCreator {
 public:
  explicit CIP_WriteRawByteArray(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // counter (may be null) receives the number of bytes written.
  CIP_Engine* engine(CIP_Engine* input, uint8_t* data, uint64_t size, uint64_t* counter = nullptr);
};

}  // namespace cip
