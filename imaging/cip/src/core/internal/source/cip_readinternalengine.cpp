/*
 * Hands the container's data to the destination, one block per execute. Raw data goes line by line
 * through the byte swapper and must fill each line; coded data goes in blocks of the manager's
 * size and may end in a short one. The count of remaining bytes starts at the header's figure,
 * falls with each read and ends the work at zero.
 */
#include "core/internal/source/cip_readinternalengine.h"

#include "core/internal/source/cip_internalinfo.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ReadInternalEngine::initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst, const CIP_InternalInfo& info) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ReadInternalEngine::initiate()", 48);
    return false;
  }
  if (!CIP_ReadEngine::initiate(storage, &info.header(), dst)) return false;
  // Rounds up to whole bytes: 1 bit takes 1 byte, 12 bits take 2.
  sample_bytes_ = (uint32_t{header_.bits_per_sample} + 7) / 8;
  remaining_ = info.data_bytes();
  block_bytes_ = header_.is_raw() ? header_.line_bytes() : manager_->block_bytes();
  if (header_.is_raw() && !check_line(block_bytes_, block_bytes_, "CIP_ReadInternalEngine::initiate()")) return false;
  return block_bytes_ != 0 && dst->block_bytes(block_bytes_);
}

bool CIP_ReadInternalEngine::execute() {
  if (remaining_ == 0) return false;
  uint8_t* block = dst_->get();
  if (!block) return false;
  const int64_t got = storage_->read(block, static_cast<int64_t>(block_bytes_));
  const uint64_t delivered = got > 0 ? static_cast<uint64_t>(got) : 0;
  // The read asks for a full block even if less remains, so storage that goes on past the
  // announced count is refused here: with 100 bytes remaining, a read that delivers 4096 fails.
  if (delivered > remaining_) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadInternalEngine::execute()", 95);
    dst_->release(0);
    return false;
  }
  remaining_ -= delivered;
  if (header_.is_raw()) {
    if (delivered < block_bytes_) {
      CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadInternalEngine::execute()", 106);
      dst_->release(0);
      return false;
    }
    // Single-byte samples have no byte order, so only wider ones are swapped, in place.
    if (sample_bytes_ >= 2)
      for (uint64_t i = 0; i + sample_bytes_ <= delivered; i += sample_bytes_) swapper_.apply(block + i, sample_bytes_);
  } else if (delivered == 0) {
    // Bytes are still due at this point, so an empty read means the storage ended early.
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadInternalEngine::execute()", 122);
    dst_->release(0);
    return false;
  }
  return dst_->release(delivered);
}

}  // namespace cip
