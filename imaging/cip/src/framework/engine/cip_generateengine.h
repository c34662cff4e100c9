#pragma once
#include "framework/engine/cip_bufferoutputengine.h"

namespace cip {

// Output without input (constant colour and the like).
class CIP_GenerateEngine : public CIP_BufferOutputEngine {
 public:
  explicit CIP_GenerateEngine(CIP_Manager* manager) : CIP_BufferOutputEngine(manager) {}
};

}  // namespace cip
