// Engines without output (writers and other sinks), and those that write a storage.
#pragma once
#include "framework/engine/cip_engine.h"

namespace cip {

// A forward declaration is enough here, because the header only passes and stores pointers to the
// storage.
class CIP_OutputStorage;

// Overrides just the calls that read from an engine, so a subclass that writes elsewhere need not
// define them.
class CIP_NoOutputEngine : public CIP_Engine {
 public:
  explicit CIP_NoOutputEngine(CIP_Manager* manager) : CIP_Engine(manager) {}
  bool skip() override;
  const CIP_Header* header() const override;
  CIP_SrcBuffer* src_buffer() override;
  CIP_Vector<CIP_Engine*> branch(uint64_t count) override;
};

class CIP_StorageOutputEngine : public CIP_NoOutputEngine {
 public:
  explicit CIP_StorageOutputEngine(CIP_Manager* manager) : CIP_NoOutputEngine(manager) {}
  virtual bool initiate(CIP_OutputStorage* storage);

 protected:
  // Stays null until initiate() has accepted a storage, and nothing in this class frees it.
  CIP_OutputStorage* storage_ = nullptr;
};

// Reads a source buffer and writes an output storage.
class CIP_WriteEngine : public CIP_StorageOutputEngine, public CIP_BufferInputEngine {
 public:
  explicit CIP_WriteEngine(CIP_Manager* manager) : CIP_StorageOutputEngine(manager), CIP_BufferInputEngine(manager) {}
  using CIP_BufferInputEngine::initiate;
  using CIP_BufferInputEngine::terminate;
  using CIP_StorageOutputEngine::initiate;
  // The input side's terminate() takes the initiated state as an argument, so the flag is handed
  // over here.
  bool terminate() override { return CIP_BufferInputEngine::terminate(initiated_); }
  // Sets up both sides at once; without the using lines above, this declaration would hide the
  // one-sided forms of both bases.
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_OutputStorage* storage);

 protected:
  using CIP_StorageOutputEngine::manager_;
};

}  // namespace cip
