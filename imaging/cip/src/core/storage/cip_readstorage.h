#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_Header;
class CIP_InputStorage;

// Reads an image or a coded stream from a storage: from offset, skipping gap
// bytes before every block but the first; byte order 1 keeps the bytes.
class CIP_ReadStorage : public CIP_EngineCreator {
 public:
  explicit CIP_ReadStorage(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_InputStorage* storage, const CIP_Header* header, int64_t offset = 0, int64_t gap = 0,
                     int byte_order = 1);
};

}  // namespace cip
