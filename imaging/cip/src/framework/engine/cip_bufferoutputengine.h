// Engines with an output: the output header and the destination buffer.
#pragma once
#include "framework/engine/cip_engine.h"

namespace cip {

class CIP_DstBuffer;

class CIP_BufferOutputEngine : public CIP_Engine {
 public:
  explicit CIP_BufferOutputEngine(CIP_Manager* manager) : CIP_Engine(manager), header_(manager) {}
  bool destroy() override;
  bool terminate() override;
  // Skipping still runs a full step and writes its output, unless a derived engine overrides it.
  bool skip() override { return execute(); }
  const CIP_Header* header() const override { return &header_; }
  // Null while there is no destination.
  CIP_SrcBuffer* src_buffer() override;
  CIP_Vector<CIP_Engine*> branch(uint64_t count) override;
  virtual bool initiate(const CIP_Header* header, CIP_DstBuffer* dst_buffer);

  CIP_DstBuffer* output_buffer() const { return dst_; }

 protected:
  // Held by value, so header() answers a non-null pointer even before initiate().
  CIP_Header header_;
  CIP_DstBuffer* dst_ = nullptr;
};

}  // namespace cip
