#include "core/channel/cip_mergechannelengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_MergeChannelEngine::initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                                      const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer,
                                      const CIP_ColorType* color_type) {
  static constexpr const char* kWhere = "CIP_MergeChannelEngine::initiate()";
  if (!CIP_MultiInputProcessEngine::initiate(src_headers, src_buffers, dst_buffer)) return false;
  const size_t n = headers_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!headers_[i]->is_raw() || !headers_[i]->palette().empty()) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere);
      return false;
    }
  }
  uint32_t samples = 0;
  for (size_t i = 0; i < n; ++i) {
    const CIP_Header* h = headers_[i];
    if (i > 0) {
      const CIP_Header* p = headers_[i - 1];
      if (h->width != p->width || h->height != p->height || h->bits_per_sample != p->bits_per_sample ||
          h->data_type() != p->data_type()) {
        CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
        return false;
      }
    }
    samples += h->samples_per_pixel;
  }
  bits_ = headers_[0]->bits_per_sample;
  width_ = headers_[0]->width;
  height_ = headers_[0]->height;
  // A channel sum beyond 16 bits cannot be described.
  if (samples > 0xFFFF) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return false;
  }
  header_.samples_per_pixel = static_cast<uint16_t>(samples);
  // A null colour type has been reported by the header; nothing is built on it.
  if (!header_.color_type(color_type)) return false;
  if (!header_.is_valid() || header_.line_bytes() == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return false;
  }
  for (size_t i = 0; i < n; ++i)
    if (!buffers_[i]->block_bytes(headers_[i]->line_bytes())) return false;
  return dst_buffer->block_bytes(header_.line_bytes());
}

bool CIP_MergeChannelEngine::get_lines(const uint8_t** lines) {
  for (size_t i = 0; i < buffers_.size(); ++i) {
    lines[i] = buffers_[i]->get(nullptr);
    if (!lines[i]) {
      for (size_t j = 0; j < i; ++j) buffers_[j]->release();
      dst_->release(0);
      return false;
    }
  }
  return true;
}

bool CIP_MergeChannelEngine::release_lines() {
  bool ok = true;
  for (size_t i = 0; i < buffers_.size(); ++i) ok = buffers_[i]->release() && ok;
  return dst_->release(header_.line_bytes()) && ok;
}

}  // namespace cip
