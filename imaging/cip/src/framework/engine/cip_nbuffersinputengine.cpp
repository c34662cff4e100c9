/*
 * Gives engines several inputs, each a header paired by index with a reader. initiate() checks
 * every pair before copying anything; the headers are copied, the reader pointers taken over. The
 * combined engine sets up its output side first, with the first input's header as the output
 * header.
 */
#include "framework/engine/cip_nbuffersinputengine.h"

#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_NBuffersInputEngine::initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                                       const CIP_Vector<CIP_SrcBuffer*>& src_buffers) {
  bool ok = !src_headers.empty() && src_headers.size() == src_buffers.size();
  for (size_t i = 0; ok && i < src_headers.size(); ++i)
    ok = src_headers[i] && src_headers[i]->is_valid() && src_buffers[i];
  if (!ok) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_NBuffersInputEngine::initiate()");
    return false;
  }
  for (size_t i = 0; i < src_headers.size(); ++i) {
    CIP_Header* copy = manager_->create_header(*src_headers[i]);
    // Copies made so far stay in headers_, where terminate() destroys them even if initiation
    // never finished.
    if (!copy) return false;
    if (!headers_.push_back(copy)) {
      // Not in headers_, so terminate() would miss it.
      copy->destroy();
      return false;
    }
  }
  return buffers_.assign(src_buffers.begin(), src_buffers.end());
}

bool CIP_NBuffersInputEngine::terminate(bool initiated) {
  bool ok = true;
  for (size_t i = 0; i < headers_.size(); ++i) ok = headers_[i]->destroy() && ok;
  headers_.release();
  // Readers of an engine that wasn't initiated still belong to its creator, which destroys them
  // itself.
  if (initiated) {
    for (size_t i = 0; i < buffers_.size(); ++i) ok = buffers_[i]->destroy() && ok;
    buffers_.release();
  }
  return ok;
}

bool CIP_MultiInputProcessEngine::terminate() {
  bool in = CIP_NBuffersInputEngine::terminate(initiated_);
  bool out = CIP_BufferOutputEngine::terminate();
  // Both sides are ended before the results are joined, so a failed input can't keep the
  // destination from being destroyed.
  return in && out;
}

bool CIP_MultiInputProcessEngine::initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                                           const CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                                           CIP_DstBuffer* dst_buffer) {
  if (src_headers.empty()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_MultiInputProcessEngine::initiate()");
    return false;
  }
  if (!CIP_BufferOutputEngine::initiate(src_headers[0], dst_buffer)) return false;
  return CIP_NBuffersInputEngine::initiate(src_headers, src_buffers);
}

}  // namespace cip
