// Base of the width scalers of run-length (tz_rle) images: maps the runs of
// each line to new runs without decoding them.
#pragma once
#include "core/tzrle/cip_tzrlebuffer.h"
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_ScaleWidthTZRLEEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_ScaleWidthTZRLEEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  ~CIP_ScaleWidthTZRLEEngine() override = default;
  using CIP_ProcessEngine::initiate;
  // Destroys the run store, then the buffers.
  bool terminate() override;
  // The scaling initiate: 1-bit, 1-sample u_integer tz_rle input narrower
  // than 2^32 pixels, new width above 0.
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        uint64_t width);

 protected:
  // The mapping of one method: start and exclusive end of the new run for the
  // source run [start, end] (end inclusive), for a ratio of at most 1; false
  // drops the run.
  virtual bool map_reduced(uint32_t start, uint32_t end, uint64_t* new_start, uint64_t* new_end) const = 0;
  // One output line from the next source line by the mapping rules; the
  // derived engines' execute.
  bool scale_line();

  double ratio_ = 0;  // new width / old width
  uint64_t lines_produced_ = 0;
  uint64_t lines_to_produce_ = 0;
  CIP_TZRLEBuffer* store_ = nullptr;
};

}  // namespace cip
