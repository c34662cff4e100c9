/*
 * Joins a buffer input and a buffer output into one engine and drives it a line at a time. The
 * initiate() methods fix the block sizes, and execute() then borrows blocks, calls the subclass's
 * process_line() and gives the blocks back. The line form borrows a new input block for each line,
 * while the plane form borrows one block at the first line and keeps it. Both count lines in
 * lines_ and stop at the height in header_.
 */
#include "framework/engine/cip_processengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ProcessEngine::terminate() {
  // Both sides are terminated even if the first one fails, hence the two separate results.
  bool in = CIP_BufferInputEngine::terminate(initiated_);
  bool out = CIP_BufferOutputEngine::terminate();
  return in && out;
}

bool CIP_ProcessEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                 CIP_DstBuffer* dst_buffer) {
  if (!CIP_BufferOutputEngine::initiate(src_header, dst_buffer)) return false;
  return CIP_BufferInputEngine::initiate(src_header, src_buffer);
}

bool CIP_ProcessLineToLineEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                           CIP_DstBuffer* dst_buffer) {
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (!src_header->is_raw()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ProcessLineToLineEngine::initiate()");
    return false;
  }
  uint64_t line = src_header->line_bytes();
  if (line == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ProcessLineToLineEngine::initiate()");
    return false;
  }
  // One output line per step; engines that change the output header set it again.
  return src_buffer->block_bytes(line) && dst_buffer->block_bytes(line);
}

bool CIP_ProcessEngine::take_blocks(const uint8_t*& in, uint8_t*& out) {
  in = src_->get(nullptr);
  if (!in) return false;
  out = dst_->get();
  if (out) return true;
  src_->release();
  return false;
}

bool CIP_ProcessLineToLineEngine::execute() {
  // With a height of 3 the calls at lines_ 0, 1 and 2 do work, and the fourth returns false
  // without touching a buffer.
  if (lines_ >= header_.height) return false;
  // Without a length a short (truncated) line reads as the end of the data.
  const uint8_t* in;
  uint8_t* out;
  if (!take_blocks(in, out)) return false;
  bool processed = process_line(in, out);
  // The length comes from header_, not from the source header, so an engine that changes header_
  // releases its own line size. A failed line still returns its block, with 0 bytes.
  bool released_out = dst_->release(processed ? header_.line_bytes() : 0);
  bool released_in = src_->release();
  ++lines_;
  return processed && released_out && released_in;
}

// Shares lines_ with execute(), so skipped and processed lines add up: at height 10, four skips
// leave six lines to process.
bool CIP_ProcessLineToLineWSEngine::skip() {
  if (lines_ >= header_.height) return false;
  ++lines_;
  return src_->skip();
}

bool CIP_ProcessPlaneToLineEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                            CIP_DstBuffer* dst_buffer) {
  if (!CIP_ProcessEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (!src_header->is_raw()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ProcessPlaneToLineEngine::initiate()");
    return false;
  }
  uint64_t plane = src_header->plane_bytes();
  if (plane == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ProcessPlaneToLineEngine::initiate()");
    return false;
  }
  // The two sides use different block sizes: with a plane of 5000 bytes and lines of 100, the
  // source gives one 5000-byte block and the output takes 100 bytes per step.
  return src_buffer->block_bytes(plane) && dst_buffer->block_bytes(src_header->line_bytes());
}

bool CIP_ProcessPlaneToLineEngine::terminate() {
  // The plane is still on loan from the source, so it goes back before the base ends the input
  // side. Clearing plane_ keeps a second terminate() from releasing it again.
  if (plane_ && src_) src_->release();
  plane_ = nullptr;
  return CIP_ProcessEngine::terminate();
}

bool CIP_ProcessPlaneToLineEngine::execute() {
  if (lines_ >= header_.height) return false;
  if (lines_ == 0) {
    plane_ = src_->get(nullptr);
    if (!plane_) return false;
  }
  uint8_t* out = dst_->get();
  if (!out) {
    // Gives the plane back at once and clears plane_, so that terminate() does not release it a
    // second time.
    src_->release();
    plane_ = nullptr;
    return false;
  }
  bool processed = process_line(plane_, out);
  bool released = dst_->release(processed ? header_.line_bytes() : 0);
  ++lines_;
  return processed && released;
}

}  // namespace cip
