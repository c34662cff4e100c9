#include "core/ccitt/cip_ccittdatainstream.h"

#include <algorithm>
#include <cstring>

#include "framework/buffer/cip_srcbuffer.h"

namespace cip {

CIP_CCITTDataInStream::CIP_CCITTDataInStream(CIP_Manager* manager, CIP_SrcBuffer* src)
    : CIP_Utility(manager), src_(src), counts_(manager) {}

CIP_CCITTDataInStream::~CIP_CCITTDataInStream() {
  if (block_ && src_) src_->release();
}

bool CIP_CCITTDataInStream::strips(const CIP_Vector<unsigned int>* counts) {
  if (!counts || counts->empty()) return true;
  if (!counts_.assign(counts->begin(), counts->end())) return false;
  strip_ = 0;
  strip_end_ = counts_[0];
  return true;
}

bool CIP_CCITTDataInStream::next_block() {
  if (ended_ || !src_) return false;
  if (block_) {
    block_ = nullptr;
    if (!src_->release()) {
      ended_ = true;
      return false;
    }
  }
  uint64_t length = 0;
  const uint8_t* p = src_->get(&length);
  if (!p || length == 0) {
    if (p) src_->release();
    ended_ = true;
    return false;
  }
  block_ = p;
  length_ = length;
  position_ = 0;
  return true;
}

size_t CIP_CCITTDataInStream::read(uint8_t* bytes, size_t n) {
  size_t done = 0;
  while (done < n) {
    uint64_t room = n - done;
    if (has_strips()) {
      if (offset_ >= strip_end_) break;
      room = std::min(room, strip_end_ - offset_);
    }
    if (!block_ || position_ >= length_) {
      if (!next_block()) break;
    }
    uint64_t take = std::min(room, length_ - position_);
    std::memcpy(bytes + done, block_ + position_, static_cast<size_t>(take));
    position_ += take;
    offset_ += take;
    done += static_cast<size_t>(take);
  }
  return done;
}

bool CIP_CCITTDataInStream::get(uint8_t& byte) { return read(&byte, 1) == 1; }

bool CIP_CCITTDataInStream::next_strip() {
  if (!has_strips()) return true;
  if (strip_ + 1 >= counts_.size()) return false;
  // Whatever the decoder left of this strip is passed over.
  while (offset_ < strip_end_) {
    if (!block_ || position_ >= length_) {
      if (!next_block()) break;
    }
    uint64_t take = std::min(strip_end_ - offset_, length_ - position_);
    position_ += take;
    offset_ += take;
  }
  ++strip_;
  offset_ = strip_end_;  // a short stream ends every later strip at once
  strip_end_ += counts_[strip_];
  return true;
}

}  // namespace cip
