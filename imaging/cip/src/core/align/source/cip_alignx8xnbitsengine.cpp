/*
 * Joins lines whose samples fill whole bytes, so each input's line is read directly into its place
 * in the output line, with no shifting and no buffer in between. One execute() call takes one line
 * from each input and delivers one.
 */
#include "core/align/source/cip_alignx8xnbitsengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_AlignX8xNBitsEngine::initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                                       const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_AlignX8xNBitsEngine::initiate()");
    return false;
  }
  if (!CIP_AlignXEngine::initiate(src_headers, src_buffers, dst_buffer)) return false;
  for (size_t i = 0; i < num_src_buffers(); ++i) {
    uint16_t bits = input_header(i)->bits_per_sample;
    // The shared format check also lets 1-bit images through; their lines may end inside a byte,
    // which the byte steps in execute() cannot join.
    if (bits != 8 && bits != 16) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_AlignX8xNBitsEngine::initiate()");
      return false;
    }
  }
  return true;
}

bool CIP_AlignX8xNBitsEngine::execute() {
  if (lines_done_ >= header_.height) return false;
  uint8_t* out = dst_->get();
  if (!out) return false;
  uint8_t* at = out;
  for (size_t i = 0; i < num_src_buffers(); ++i) {
    CIP_SrcBuffer* src = input(i);
    if (!src->get(at, nullptr) || !src->release()) {
      dst_->release(0);
      return false;
    }
    // With 8-bit RGB inputs 3 and 2 pixels wide, the second starts at byte 9 and the line has 9 +
    // 6 = 15 bytes.
    at += input_header(i)->line_bytes();
  }
  ++lines_done_;
  return dst_->release(header_.line_bytes());
}

}  // namespace cip
