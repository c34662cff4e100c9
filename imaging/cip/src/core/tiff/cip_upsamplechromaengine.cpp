/*
 * Runs the steps that the upsampling engines share. initiate() checks the header and allocates one
 * row, and each execute() has the derived class build a row through process_row() and passes it
 * on. The row buffer is sized by row_bytes() for whole units, so it can be longer than the output
 * line.
 */
#include "core/tiff/cip_upsamplechromaengine.h"

#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_UpsampleChromaEngine::initiate(CIP_InputStorage* storage, const CIP_Header* header,
                                        CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_UpsampleChromaEngine::initiate()");
    return false;
  }
  // The width limit keeps the row size within 64 bits, even at 12 bytes per pixel.
  if (!header || header->encode_type() != CIP_EncodeType_unknown::instance() || header->samples_per_pixel != 3 ||
      header->bits_per_sample != 8 || header->width == 0 || header->width > (UINT64_MAX - 3) / 12) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_UpsampleChromaEngine::initiate()");
    return false;
  }
  if (!CIP_ReadEngine::initiate(storage, header, dst_buffer)) return false;
  // Needs header_, which the base initiate() has just set.
  out_row_bytes_ = row_bytes(header_.width);
  if (!header_.encode_type(CIP_EncodeType_raw::instance())) return false;
  row_ = static_cast<uint8_t*>(manager_->allocate(out_row_bytes_));
  return row_ && dst_buffer->block_bytes(header_.line_bytes());
}

bool CIP_UpsampleChromaEngine::terminate() {
  if (row_) manager_->deallocate(row_);
  row_ = nullptr;
  return CIP_ReadEngine::terminate();
}

bool CIP_UpsampleChromaEngine::execute() {
  if (rows_ >= header_.height) return false;
  uint8_t* out = dst_->get();
  if (!out) return false;
  // A row cut short by the end of the input is not passed on: the output ends there.
  if (!process_row(row_)) {
    dst_->release(0);
    return false;
  }
  uint64_t line = header_.line_bytes();
  // Only the line itself is copied, which leaves out the pixels that fill up the last unit.
  memcpy(out, row_, line);
  ++rows_;
  return dst_->release(line);
}

}  // namespace cip
