#pragma once
#include <cstring>

#include "core/channel/cip_mergechannelengine.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// Interleaves whole-byte samples; only the size of T matters.
template <class T>
class CIP_MergeChannel8xNbitsEngine : public CIP_MergeChannelEngine {
 public:
  explicit CIP_MergeChannel8xNbitsEngine(CIP_Manager* manager) : CIP_MergeChannelEngine(manager) {}
  using CIP_MergeChannelEngine::initiate;
  bool initiate(const CIP_Vector<const CIP_Header*>& src_headers, const CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                CIP_DstBuffer* dst_buffer, const CIP_ColorType* color_type) override;
  bool terminate() override;
  bool execute() override;

 private:
  const uint8_t** lines_table_ = nullptr;
};

template <class T>
bool CIP_MergeChannel8xNbitsEngine<T>::initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                                                const CIP_Vector<CIP_SrcBuffer*>& src_buffers,
                                                CIP_DstBuffer* dst_buffer, const CIP_ColorType* color_type) {
  if (!CIP_MergeChannelEngine::initiate(src_headers, src_buffers, dst_buffer, color_type)) return false;
  if (headers_[0]->bits_per_sample != sizeof(T) * 8) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_MergeChannel8xNbitsEngine::initiate()");
    return false;
  }
  lines_table_ = static_cast<const uint8_t**>(manager_->allocate(sizeof(const uint8_t*) * headers_.size()));
  return lines_table_ != nullptr;
}

template <class T>
bool CIP_MergeChannel8xNbitsEngine<T>::terminate() {
  if (lines_table_) manager_->deallocate(const_cast<uint8_t**>(lines_table_));
  lines_table_ = nullptr;
  return CIP_MultiInputProcessEngine::terminate();
}

template <class T>
bool CIP_MergeChannel8xNbitsEngine<T>::execute() {
  if (lines_ >= height_) return false;
  ++lines_;
  uint8_t* out = dst_->get();
  if (!out) return false;
  if (!get_lines(lines_table_)) return false;
  const size_t n = headers_.size();
  bool single = true;
  for (size_t k = 0; single && k < n; ++k) single = headers_[k]->samples_per_pixel == 1;
  // Samples are moved as bytes: lines may sit at any offset.
  constexpr size_t s = sizeof(T);
  if (single) {
    for (uint64_t x = 0; x < width_; ++x)
      for (size_t k = 0; k < n; ++k, out += s) memcpy(out, lines_table_[k] + x * s, s);
  } else {
    for (uint64_t x = 0; x < width_; ++x) {
      for (size_t k = 0; k < n; ++k) {
        const size_t bytes = s * headers_[k]->samples_per_pixel;
        memcpy(out, lines_table_[k] + x * bytes, bytes);
        out += bytes;
      }
    }
  }
  return release_lines();
}

}  // namespace cip
