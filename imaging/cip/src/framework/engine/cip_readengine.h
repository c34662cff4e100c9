#pragma once
#include "framework/engine/cip_bufferoutputengine.h"

namespace cip {

class CIP_InputStorage;

// Reads an input storage into its output.
class CIP_ReadEngine : public CIP_BufferOutputEngine {
 public:
  explicit CIP_ReadEngine(CIP_Manager* manager) : CIP_BufferOutputEngine(manager) {}
  using CIP_BufferOutputEngine::initiate;
  virtual bool initiate(CIP_InputStorage* storage, const CIP_Header* header, CIP_DstBuffer* dst_buffer);

 protected:
  CIP_InputStorage* storage_ = nullptr;
};

}  // namespace cip
