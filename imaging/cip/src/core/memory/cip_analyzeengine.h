// An engine with one input and no output: the sinks that end a pipeline.
#pragma once
#include "framework/engine/cip_nooutputengine.h"

namespace cip {

class CIP_AnalyzeEngine : public CIP_NoOutputEngine, public CIP_BufferInputEngine {
 public:
  explicit CIP_AnalyzeEngine(CIP_Manager* manager) : CIP_NoOutputEngine(manager), CIP_BufferInputEngine(manager) {}
  using CIP_BufferInputEngine::terminate;
  // The input part's terminate (which destroys the source buffer of an
  // initiated engine) and the engine's own; true when both succeed.
  bool terminate() override;
  // The manager holds no error and the input part accepts header and buffer.
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer) override;

 protected:
  using CIP_NoOutputEngine::manager_;
};

}  // namespace cip
