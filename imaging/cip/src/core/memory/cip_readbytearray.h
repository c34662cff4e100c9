#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_Header;

// Presents a caller's bytes (an image or a coded stream) as an engine output.
// position, when given, receives the highest offset handed out to a reader.
class CIP_ReadByteArray : public CIP_EngineCreator {
 public:
  explicit CIP_ReadByteArray(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(const CIP_Header* header, const uint8_t* data, uint64_t size, uint64_t* position = nullptr);
};

}  // namespace cip
