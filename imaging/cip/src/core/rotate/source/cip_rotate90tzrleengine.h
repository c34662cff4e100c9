#pragma once
#include <cstdint>

#include "core/rotate/source/cip_edgelist.h"
#include "core/tzrle/cip_tzrlebuffer.h"
#include "framework/engine/cip_processengine.h"

namespace cip {

// Reads the whole run-length input at its first step, collects the runs of
// every output line and then writes one output line per step.
class CIP_Rotate90TZRLEEngine : public CIP_ProcessEngine {
 public:
  explicit CIP_Rotate90TZRLEEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  ~CIP_Rotate90TZRLEEngine() override = default;
  using CIP_ProcessEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer, int64_t angle);
  bool terminate() override;
  bool execute() override;

 private:
  bool build_clockwise();
  bool build_half_turn();
  bool build_counterclockwise();
  // Visits the runs of source line i, cut to the source width; false when the
  // line's runs end before its end cursor or f answers false.
  template <class F>
  bool each_run(uint32_t i, F&& f);

  CIP_TZRLEBuffer* store_ = nullptr;
  CIP_EdgeList* edges_ = nullptr;
  uint32_t out_width_ = 0;
  uint32_t out_lines_ = 0;
  uint32_t lines_written_ = 0;
  int64_t angle_ = 0;
  uint32_t src_width_ = 0;
  uint32_t src_height_ = 0;
  bool built_ = false;
};

}  // namespace cip
