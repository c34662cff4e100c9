/*
 * Moves run lines between buffers and the run vector, one line per call. The reader walks 8-byte
 * entries and keeps its place in the held block between calls, so a block may hold several lines
 * and a line may span blocks. The writer hands the vector to the destination and empties it.
 * Either initiate() must succeed first, since without a buffer both directions return false.
 */
#include "core/tzrle/cip_tzrlelinebase.h"

#include "core/tzrle/cip_tzrleformat.h"
#include "framework/base/cip_limits.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class Run, class RunVector>
bool CIP_TZRLELineBase<Run, RunVector>::terminate() {
  // The held block goes with its reader; nothing here owns the buffers.
  block_ = nullptr;
  entry_ = 0;
  entries_ = 0;
  src_ = nullptr;
  dst_ = nullptr;
  return true;
}

template <class Run, class RunVector>
bool CIP_TZRLELineBase<Run, RunVector>::check(const CIP_Header* header) const {
  // A block holds the largest run line of the width.
  return cip_line_fits(cip_tzrle_line_bytes(header->width)) && header->height <= 0xFFFFFFFFull;
}

template <class Run, class RunVector>
bool CIP_TZRLELineBase<Run, RunVector>::initiate(CIP_DstBuffer* dst_buffer, const CIP_Header* header) {
  if (!dst_buffer || !header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_TZRLELineBase::initiate()");
    return false;
  }
  if (!check(header)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_TZRLELineBase::initiate()");
    return false;
  }
  dst_ = dst_buffer;
  // Set only after check() has accepted the width, so that the longest possible line fits one
  // block.
  if (!dst_->block_bytes(cip_tzrle_line_bytes(header->width))) return false;
  return depend(dst_);
}

template <class Run, class RunVector>
bool CIP_TZRLELineBase<Run, RunVector>::initiate(CIP_SrcBuffer* src_buffer, const CIP_Header* header) {
  if (!src_buffer || !header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_TZRLELineBase::initiate()");
    return false;
  }
  if (!check(header)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_TZRLELineBase::initiate()");
    return false;
  }
  src_ = src_buffer;
  if (!src_->block_bytes(cip_tzrle_line_bytes(header->width))) return false;
  return depend(src_);
}

// A false return can leave runs_ with the part of a line read before the input ended or failed, so
// its content counts only after true.
template <class Run, class RunVector>
bool CIP_TZRLELineBase<Run, RunVector>::get_next_line() {
  runs_.clear();
  if (!src_) return false;
  for (;;) {
    // The used-up block is released only when more entries are needed, just before the next get().
    // A block of zero bytes has no entries and simply leads round to the following one.
    if (entry_ >= entries_) {
      if (block_) {
        block_ = nullptr;
        if (!src_->release()) return false;
      }
      uint64_t bytes = 0;
      const uint8_t* block = src_->get(&bytes);
      if (!block) return false;
      block_ = block;
      // Entries are 8 bytes, so a 20-byte block would cut a pair in half. The block stays recorded
      // in block_, and a later call releases it.
      if (bytes % 8 != 0) {
        CIP_REPORT(manager_, CIP_STATUS_ERROR_READ,
                   "CIP_TZRLELineBase::get_next_line() - invalid src_buffer's block bytes.");
        return false;
      }
      entries_ = bytes / 8;
      entry_ = 0;
      continue;
    }
    const uint8_t* p = block_ + entry_ * 8;
    ++entry_;
    uint32_t start = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    uint32_t end = static_cast<uint32_t>(p[4]) | static_cast<uint32_t>(p[5]) << 8 |
                   static_cast<uint32_t>(p[6]) << 16 | static_cast<uint32_t>(p[7]) << 24;
    // Only the start word is tested. entry_ is already past the terminator, so the next call goes
    // on with the following line, perhaps in the same block.
    if (start == CIP_TZRLE_END) return true;
    if (!runs_.push(start, end)) return false;
  }
}

template <class Run, class RunVector>
bool CIP_TZRLELineBase<Run, RunVector>::write_line() {
  if (!dst_) return false;
  bool ok = runs_.write(dst_);
  // Emptied even when the write failed, so the caller cannot simply call again with the same runs.
  runs_.clear();
  return ok;
}

// The header declares this instantiation extern and the member bodies live here, so another Run
// type needs its own line.
template class CIP_TZRLELineBase<CIP_TZRLERun, CIP_TZRLERunVector>;

}  // namespace cip
