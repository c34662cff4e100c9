#pragma once
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_OutputStorage;

// The plain sink: writes an engine's stream into an output storage at offset,
// with trailing zero bytes after every block, line_skip bytes passed before
// every block but the first, and byte order 1 keeping the sample bytes.
class CIP_WriteStorage : public CIP_EngineCreator {
 public:
  explicit CIP_WriteStorage(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, CIP_OutputStorage* storage, int64_t offset = 0, int64_t trailing_zeros = 0,
                     int64_t line_skip = 0, int byte_order = 1);
};

}  // namespace cip
