#include "core/ccitt/cip_ccittdataoutstream.h"

#include <algorithm>
#include <cstring>

#include "framework/buffer/cip_dstbuffer.h"

namespace cip {

CIP_CCITTDataOutStream::CIP_CCITTDataOutStream(CIP_Manager* manager, CIP_DstBuffer* dst)
    : CIP_Utility(manager), dst_(dst), block_bytes_(dst ? dst->block_bytes() : 0) {}

CIP_CCITTDataOutStream::~CIP_CCITTDataOutStream() { close(); }

bool CIP_CCITTDataOutStream::close() {
  if (!block_) return true;
  uint8_t* block = block_;
  block_ = nullptr;
  (void)block;
  return dst_->release(position_);
}

bool CIP_CCITTDataOutStream::write(const uint8_t* bytes, size_t n) {
  while (n > 0) {
    if (!block_ || position_ >= block_bytes_) {
      if (block_ && !dst_->release(block_bytes_)) {
        block_ = nullptr;
        return false;
      }
      block_ = dst_ && block_bytes_ ? dst_->get() : nullptr;
      position_ = 0;
      if (!block_) return false;
    }
    uint64_t take = std::min<uint64_t>(n, block_bytes_ - position_);
    std::memcpy(block_ + position_, bytes, static_cast<size_t>(take));
    position_ += take;
    bytes += take;
    n -= static_cast<size_t>(take);
  }
  return true;
}

bool CIP_CCITTDataOutStream::put(uint8_t byte) { return write(&byte, 1); }

}  // namespace cip
