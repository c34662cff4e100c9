// One-input, one-output engines and their line-by-line forms.
#pragma once
#include "framework/engine/cip_bufferoutputengine.h"

namespace cip {

class CIP_ProcessEngine : public CIP_BufferOutputEngine, public CIP_BufferInputEngine {
 public:
  explicit CIP_ProcessEngine(CIP_Manager* manager)
      : CIP_BufferOutputEngine(manager), CIP_BufferInputEngine(manager) {}
  // Both bases' forms stay callable beside the ones declared here.
  using CIP_BufferInputEngine::initiate;
  using CIP_BufferInputEngine::terminate;
  using CIP_BufferOutputEngine::initiate;
  bool terminate() override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer);

 protected:
  CIP_Manager* manager() const { return CIP_BufferOutputEngine::manager_; }
  // The next input block and an output block for it; false at the end of the
  // input or when no output block is left (the input block then goes back).
  bool take_blocks(const uint8_t*& in, uint8_t*& out);
  using CIP_BufferOutputEngine::manager_;
};

// One output line from one input line.
class CIP_ProcessLineToLineEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_ProcessLineToLineEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool execute() override;
  virtual bool process_line(const uint8_t* input, uint8_t* output) = 0;

 protected:
  uint64_t lines_ = 0;
};

// A line engine that can pass a line over without processing it.
class CIP_ProcessLineToLineWSEngine : public CIP_ProcessLineToLineEngine {
 public:
  explicit CIP_ProcessLineToLineWSEngine(CIP_Manager* manager) : CIP_ProcessLineToLineEngine(manager) {}
  bool skip() override;
};

// Reads the whole input plane at the first step, then delivers line by line.
class CIP_ProcessPlaneToLineEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_ProcessPlaneToLineEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool terminate() override;
  bool execute() override;
  virtual bool process_line(const uint8_t* plane, uint8_t* output) = 0;

 protected:
  uint64_t lines_ = 0;
  const uint8_t* plane_ = nullptr;
};

}  // namespace cip
