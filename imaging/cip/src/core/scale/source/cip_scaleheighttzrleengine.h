// Base of the height scalers of run-length (tz_rle) images: picks or combines
// source lines, read by index from the run store.
#pragma once
#include "core/tzrle/cip_tzrlebuffer.h"
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_ScaleHeightTZRLEEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_ScaleHeightTZRLEEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  ~CIP_ScaleHeightTZRLEEngine() override = default;
  using CIP_ProcessEngine::initiate;
  // Destroys the run store, then the buffers.
  bool terminate() override;
  // The scaling initiate: 1-bit, 1-sample u_integer tz_rle input, new height
  // above 0.
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        uint64_t height);

 protected:
  enum class Method { kNN, kOR, kAND };
  // The shared part of the three engines' initiate, after their own version
  // check: the base initiate, then the start position (step / 2 for NN and
  // for an OR or AND enlargement, 0 for an OR or AND reduction).
  bool initiate_method(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                       uint64_t height, Method method);
  // The shared execute: one output line by the method's rule; repeated_line
  // is the engine's repeated line index.
  bool scale_line(Method method, uint64_t* repeated_line);

  uint64_t next_line_ = 0;       // index of the next source line
  uint64_t lines_produced_ = 0;  // output lines
  double step_ = 0;              // old height / new height
  double position_ = 0;
  uint64_t new_height_ = 0;
  CIP_TZRLEBuffer* store_ = nullptr;
};

}  // namespace cip
