// The engine interface and the input side of one-input engines.
#pragma once
#include "framework/base/cip_header.h"
#include "framework/base/cip_root.h"
#include "framework/container/cip_vector.h"

namespace cip {

class CIP_SrcBuffer;

class CIP_Engine : public CIP_Object {
 public:
  explicit CIP_Engine(CIP_Manager* manager) : CIP_Object(manager) {}
  // Unregisters an initiated engine, then hands it to the dependency map.
  bool destroy() override;
  bool terminate() override { return true; }
  // One step of output; false once nothing more comes (done or failed).
  virtual bool execute() = 0;
  virtual bool skip() = 0;
  virtual const CIP_Header* header() const = 0;
  // A new reader of this engine's output; each call makes one more.
  virtual CIP_SrcBuffer* src_buffer() = 0;
  virtual CIP_Vector<CIP_Engine*> branch(uint64_t count) = 0;
  virtual bool no_error() const;
};

class CIP_BufferInputEngine {
 public:
  explicit CIP_BufferInputEngine(CIP_Manager* manager) : manager_(manager) {}
  virtual ~CIP_BufferInputEngine() = default;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer);
  virtual bool terminate(bool initiated);
  CIP_SrcBuffer* input_buffer() const { return src_; }

 protected:
  CIP_Manager* manager_;
  CIP_SrcBuffer* src_ = nullptr;
};

}  // namespace cip
