#include "core/crop/source/cip_cropheightengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_CropHeightEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_DstBuffer* dst, uint64_t y,
                                    uint64_t height) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_CropHeightEngine::initiate()");
    return false;
  }
  if (!CIP_ProcessEngine::initiate(src_header, src, dst)) return false;
  const CIP_DataType* type = src_header->data_type();
  uint16_t bits = src_header->bits_per_sample;
  bool typed = type == CIP_DataType_u_integer::instance() || type == CIP_DataType_s_integer::instance() ||
               type == CIP_DataType_floating::instance();
  bool deep = bits == 1 || bits == 8 || bits == 16 || bits == 32 || bits == 64;
  if (!src_header->is_raw() || !typed || !deep) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_CropHeightEngine::initiate()");
    return false;
  }
  uint64_t total = src_header->height;
  if (y >= total || height == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_CropHeightEngine::initiate()");
    return false;
  }
  // Compared as a difference: y + height could wrap.
  if (height > total - y) height = total - y;
  first_line_ = y;
  height_ = height;
  end_line_ = y + height;
  header_.height = height;
  uint64_t line = src_header->line_bytes();
  bool src_ok = src->block_bytes(line);
  bool dst_ok = src_ok && dst->block_bytes(line);
  return src_ok && dst_ok;
}

bool CIP_CropHeightEngine::execute() {
  if (lines_consumed_ < first_line_) {
    // Lines above the rectangle: one is dropped per step, nothing is written.
    ++lines_consumed_;
    return src_->skip();
  }
  if (lines_consumed_ >= end_line_) return false;
  uint8_t* out = dst_->get();
  if (!out) return false;
  bool copied = src_->get(out, nullptr);
  bool released_out = dst_->release(copied ? header_.line_bytes() : 0);
  // A failed get holds no block, so there is nothing to give back.
  bool released_in = copied && src_->release();
  if (copied) ++lines_consumed_;
  started_ = 1;
  return copied && released_out && released_in;
}

bool CIP_CropHeightEngine::skip() {
  if (lines_consumed_ >= end_line_) return false;
  ++lines_consumed_;
  // Dropped before anything was delivered: the rectangle starts one line lower.
  if (!started_) ++first_line_;
  return src_->skip();
}

}  // namespace cip
