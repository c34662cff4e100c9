#pragma once
#include "framework/engine/cip_nbuffersinputengine.h"

namespace cip {

class CIP_ColorType;

// Shared part of the merge engines: checks that the inputs fit together and
// sets the output header (channels summed, the caller's colour type).
class CIP_MergeChannelEngine : public CIP_MultiInputProcessEngine {
 public:
  explicit CIP_MergeChannelEngine(CIP_Manager* manager) : CIP_MultiInputProcessEngine(manager) {}
  using CIP_MultiInputProcessEngine::initiate;
  virtual bool initiate(const CIP_Vector<const CIP_Header*>& src_headers, const CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                        CIP_DstBuffer* dst_buffer, const CIP_ColorType* color_type);

 protected:
  // Gets one line of every input into lines; on a missing line gives back what
  // was got and answers false.
  bool get_lines(const uint8_t** lines);
  // Releases one line of every input and line_bytes of output.
  bool release_lines();

  uint16_t bits_ = 0;
  uint64_t width_ = 0;
  uint64_t height_ = 0;
  uint64_t lines_ = 0;
};

}  // namespace cip
