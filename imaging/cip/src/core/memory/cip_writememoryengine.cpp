#include "core/memory/cip_writememoryengine.h"

#include <algorithm>
#include <cstring>

#include "core/memory/cip_writememory.h"
#include "core/memory/cip_writerawbytearrayengine.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_blocksize.h"

namespace cip {

CIP_WriteMemoryEngine::CIP_WriteMemoryEngine(CIP_Manager* manager)
    : CIP_AnalyzeEngine(manager), callback_(CIP_WriteMemory::default_function()) {}

bool CIP_WriteMemoryEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, uint8_t* data,
                                     uint64_t size, uint64_t* counter, CIP_WriteMemoryCallback callback,
                                     uintptr_t user) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_WriteMemoryEngine::initiate()");
    return false;
  }
  if (!CIP_AnalyzeEngine::initiate(src_header, src_buffer)) return false;
  if ((!data && size != 0) || !callback) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_WriteMemoryEngine::initiate()");
    return false;
  }
  counter_ = counter ? counter : &own_counter_;
  *counter_ = 0;
  callback_ = callback;
  info_.user = user;
  info_.data = data;
  info_.size = size;
  position_ = data;
  left_ = size;
  lines_expected_ = src_header->height;
  raw_ = src_header->is_raw();
  mask_ = raw_ ? cip_last_byte_mask(*src_header) : 0xFF;
  return src_buffer->block_bytes(cip_stream_block_bytes(manager_, *src_header));
}

// The caller's next buffer, when the present one is full.
bool CIP_WriteMemoryEngine::next_buffer() {
  going_on_ = callback_(&info_);
  ++info_.call;
  if (!going_on_ || !info_.data || info_.size == 0) {
    going_on_ = false;
    CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_WriteMemoryEngine::execute()");
    return false;
  }
  position_ = info_.data;
  left_ = info_.size;
  return true;
}

bool CIP_WriteMemoryEngine::execute() {
  if (!going_on_ || (raw_ && lines_written_ >= lines_expected_)) return false;
  // A full buffer with lines still to come: the next buffer first, so that
  // the next line is lent its memory too instead of being copied into it.
  if (raw_ && position_ && left_ == 0 && !next_buffer()) return false;
  uint64_t length = 0;
  // Room for a whole block: the writer before us is lent our memory and
  // fills it directly, with no copy in between; it is told all the room left,
  // which it may fill with the blocks that follow.
  if (position_ && left_ >= src_->block_bytes()) {
    if (!src_->get_lent(position_, left_, &length)) return false;
    position_ += length;
    left_ -= length;
    *counter_ += length;
    if (mask_ != 0xFF && length > 0) position_[-1] &= mask_;
    ++lines_written_;
    return src_->release();
  }
  const uint8_t* block = src_->get(&length);
  if (!block) return false;
  if (length <= left_) {
    if (length > 0) memcpy(position_, block, length);
    position_ += length;
    left_ -= length;
    *counter_ += length;
  } else {
    while (length > 0) {
      if (left_ > 0) {
        uint64_t n = std::min(left_, length);
        memcpy(position_, block, n);
        block += n;
        length -= n;
        position_ += n;
        left_ -= n;
        *counter_ += n;
        continue;
      }
      if (!next_buffer()) return false;
    }
  }
  if (mask_ != 0xFF && position_) position_[-1] &= mask_;
  ++lines_written_;
  return src_->release();
}

}  // namespace cip
