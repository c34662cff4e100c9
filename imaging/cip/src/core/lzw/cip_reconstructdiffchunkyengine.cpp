/*
 * Turns rows of 8-bit sample differences back into samples, one row per execute(). initiate()
 * accepts only raw unsigned data of one to four samples a pixel and sizes both buffers to a row;
 * execute() then takes a source row, sums it into a destination row and gives both back.
 */
#include "core/lzw/cip_reconstructdiffchunkyengine.h"

#include "core/lzw/cip_horizontalsum8.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ReconstructDiffChunkyEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                               CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ReconstructDiffChunkyEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  uint64_t row = src_header->line_bytes();
  if (!src_header->is_raw() || src_header->data_type() != CIP_DataType_u_integer::instance() ||
      src_header->bits_per_sample != 8 || src_header->samples_per_pixel == 0 || src_header->samples_per_pixel > 4 ||
      !src_header->palette().empty() || row == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ReconstructDiffChunkyEngine::initiate()");
    return false;
  }
  width_ = src_header->width;
  height_ = src_header->height;
  samples_ = src_header->samples_per_pixel;
  row_bytes_ = row;
  return src_buffer->block_bytes(row) && dst_buffer->block_bytes(row);
}

bool CIP_ReconstructDiffChunkyEngine::execute() {
  if (rows_ >= height_) return false;
  uint64_t length = 0;
  const uint8_t* in = src_->get(&length);
  if (!in) return false;
  uint8_t* out = dst_->get();
  if (!out || length < row_bytes_) {
    // A short row is the end of the data.
    if (out) dst_->release(0);
    src_->release();
    return false;
  }
  // Each channel sums on its own: RGB pixels 10, 20, 30 and 5, 0, 255 become 10, 20, 30 and 15,
  // 20, 29, the sums wrapping at 256.
  cip_horizontal_sum8(in, out, width_ * samples_, samples_);
  ++rows_;
  // Both releases are made before their results are joined, so a failure on the source side does
  // not skip the destination's.
  bool released_in = src_->release();
  bool released_out = dst_->release(row_bytes_);
  return released_in && released_out;
}

}  // namespace cip
