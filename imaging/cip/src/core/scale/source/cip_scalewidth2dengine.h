// Quadratic interpolation width engine over samples T: offsets and weights
// tabulated once, three taps per output sample.
#pragma once
#include "framework/engine/cip_processengine.h"
#include "framework/utility/cip_fixedrealimpl.h"

namespace cip {

template <class T, class F>
class CIP_ScaleWidth2DEngine : public CIP_ProcessEngine {
 public:
  // One output pixel: the sample index of its left tap in the work line (64
  // bits, so that lines of any width index correctly) and the three weights.
  struct Entry {
    uint64_t offset;
    int32_t left;
    int32_t centre;
    int32_t right;
  };

  explicit CIP_ScaleWidth2DEngine(CIP_Manager* manager) : CIP_ProcessEngine(manager) {}
  ~CIP_ScaleWidth2DEngine() override = default;
  using CIP_ProcessEngine::initiate;
  bool terminate() override;
  bool execute() override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        uint64_t width);

 private:
  uint64_t src_width_ = 0;
  uint64_t dst_width_ = 0;
  uint64_t samples_ = 0;
  T* work_ = nullptr;
  Entry* table_ = nullptr;
};

}  // namespace cip
