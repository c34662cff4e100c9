#include "core/align/source/cip_alignyengine.h"

#include <algorithm>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_AlignYEngine::initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                                const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_AlignYEngine::initiate()");
    return false;
  }
  if (!CIP_AlignEngine::initiate(src_headers, src_buffers, dst_buffer)) return false;
  current_input_ = 0;
  lines_of_current_ = input_header(0)->height;
  lines_done_ = 0;
  size_t count = num_src_buffers();
  uint64_t height = 0;
  bool ok = count <= 0xFFFFFFFFu;
  for (size_t i = 0; ok && i < count; ++i) {
    ok = cip_add(height, input_header(i)->height, &height);
    if (i > 0) ok = ok && input_header(i)->width == input_header(i - 1)->width;
  }
  if (!ok) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_AlignYEngine::initiate()");
    return false;
  }
  for (size_t i = 0; i < count; ++i)
    if (!input(i)->block_bytes(input_header(i)->line_bytes())) return false;
  header_.height = height;
  return dst_buffer->block_bytes(header_.line_bytes());
}

bool CIP_AlignYEngine::execute() {
  size_t count = num_src_buffers();
  if (current_input_ >= count) return false;
  if (lines_done_ == lines_of_current_) {
    if (++current_input_ >= count) return false;
    lines_of_current_ = input_header(current_input_)->height;
    lines_done_ = 0;
  }
  uint8_t* out = dst_->get();
  if (!out) return false;
  CIP_SrcBuffer* src = input(current_input_);
  uint64_t bytes = header_.line_bytes();
  // Room lent from our reader goes on to the input, as far as its lines reach:
  // a decoder may then put a whole strip straight where the reader wants it.
  uint64_t room = std::min(dst_->lent_room(), (lines_of_current_ - lines_done_) * bytes);
  if (!src->get_lent(out, room > bytes ? room : 0, nullptr) || !src->release()) {
    dst_->release(0);
    return false;
  }
  // Joined lines leave with their pad bits 0, whatever the input held there.
  uint64_t used = header_.width % 8 * (uint64_t{header_.samples_per_pixel} * header_.bits_per_sample % 8) % 8;
  if (used != 0) out[bytes - 1] = static_cast<uint8_t>(out[bytes - 1] & (0xFF << (8 - used)));
  ++lines_done_;
  return dst_->release(bytes);
}

}  // namespace cip
