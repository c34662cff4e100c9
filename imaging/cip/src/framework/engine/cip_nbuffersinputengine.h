// Input side of engines with several inputs, and those engines' base.
#pragma once
#include "framework/engine/cip_bufferoutputengine.h"

namespace cip {

class CIP_NBuffersInputEngine {
 public:
  explicit CIP_NBuffersInputEngine(CIP_Manager* manager) : manager_(manager), headers_(manager), buffers_(manager) {}
  virtual ~CIP_NBuffersInputEngine() = default;
  virtual bool initiate(const CIP_Vector<const CIP_Header*>& src_headers, const CIP_Vector<CIP_SrcBuffer*>& src_buffers);
  virtual bool terminate(bool initiated);
  // Null for an index out of range, so index 2 with two inputs gives null.
  const CIP_Header* header(size_t index) const { return index < headers_.size() ? headers_[index] : nullptr; }
  CIP_SrcBuffer* src_buffer(size_t index) const { return index < buffers_.size() ? buffers_[index] : nullptr; }
  size_t num_src_buffers() const { return buffers_.size(); }

 protected:
  CIP_Manager* manager_;
  // Copies made by initiate() and destroyed by terminate(), whatever its argument.
  CIP_Vector<CIP_Header*> headers_;
  // Destroyed by terminate(true) alone; entry i goes with headers_[i].
  CIP_Vector<CIP_SrcBuffer*> buffers_;
};

// Both bases have members named header, src_buffer, initiate and terminate, so the using lines
// decide what a plain name means. header() and src_buffer() are those of the output; reaching an
// input by index needs CIP_NBuffersInputEngine:: in front.
class CIP_MultiInputProcessEngine : public CIP_BufferOutputEngine, public CIP_NBuffersInputEngine {
 public:
  explicit CIP_MultiInputProcessEngine(CIP_Manager* manager)
      : CIP_BufferOutputEngine(manager), CIP_NBuffersInputEngine(manager) {}
  using CIP_BufferOutputEngine::header;
  using CIP_BufferOutputEngine::initiate;
  using CIP_BufferOutputEngine::src_buffer;
  using CIP_NBuffersInputEngine::initiate;
  using CIP_NBuffersInputEngine::terminate;
  bool terminate() override;
  virtual bool initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                        const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer);

 protected:
  using CIP_BufferOutputEngine::manager_;
};

}  // namespace cip
