#pragma once
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_nbuffersinputengine.h"

namespace cip {

// Base of the engines that combine a base image (input 0) with an overlay
// (input 1) and, optionally, a mask (input 2); the output has the base's header.
class CIP_OpPixelsEngine : public CIP_MultiInputProcessEngine {
 public:
  explicit CIP_OpPixelsEngine(CIP_Manager* manager) : CIP_MultiInputProcessEngine(manager) {}
  using CIP_MultiInputProcessEngine::initiate;
  bool initiate(const CIP_Vector<const CIP_Header*>& src_headers, const CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                CIP_DstBuffer* dst_buffer) override;
  bool terminate() override;

 protected:
  bool check_inputs() const;

  // One output line: the base line copied into the output block, then combine
  // (block) when the line lies in the covered range; the block is committed.
  template <class Combine>
  bool run_line(uint64_t& line_index, uint64_t first_line, uint64_t last_line, Combine combine) {
    if (line_index >= header_.height) return false;
    uint8_t* out = dst_->get();
    if (!out) return false;
    bool result = true;
    if (!buffers_[0]->get(out, nullptr)) {
      line_bytes_ = 0;
      result = false;
    } else {
      if (line_index >= first_line && line_index <= last_line) result = combine(out);
      result = buffers_[0]->release() && result;
    }
    result = dst_->release(line_bytes_) && result;
    ++line_index;
    return result;
  }

  uint64_t line_bytes_ = 0;
};

// The end, exclusive, of a span of length len starting at pos, cut at limit.
inline uint64_t cip_span_end(uint64_t pos, uint64_t len, uint64_t limit) {
  if (pos >= limit) return limit;
  return len >= limit - pos ? limit : pos + len;
}

}  // namespace cip
