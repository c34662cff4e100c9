#include "core/storage/cip_readstorageengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/engine/cip_blocksize.h"
#include "framework/io/cip_inputstorage.h"

namespace cip {

bool CIP_ReadStorageEngine::initiate(CIP_InputStorage* storage, const CIP_Header* header, CIP_DstBuffer* dst,
                                     int64_t offset, int64_t gap, int byte_order) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ReadStorageEngine::initiate()");
    return false;
  }
  if (!CIP_ReadEngine::initiate(storage, header, dst)) return false;
  if (offset < 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadStorageEngine::initiate()");
    return false;
  }
  gap_ = gap;
  sample_bytes_ = (header_.bits_per_sample + 7u) / 8u;
  byte_order_ = byte_order;
  if (!storage->seek(offset) || storage->position() != offset) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadStorageEngine::initiate()");
    return false;
  }
  uint64_t block = cip_stream_block_bytes(manager_, header_);
  if (block == 0 || block > INT64_MAX) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadStorageEngine::initiate()");
    return false;
  }
  return dst->block_bytes(block);
}

bool CIP_ReadStorageEngine::execute() {
  const bool raw = header_.is_raw();
  if (raw && blocks_ >= header_.height) return false;
  uint8_t* p = dst_->get();
  if (!p) return false;
  if (blocks_ > 0 && gap_ != 0 && storage_->move(gap_) != gap_) {
    dst_->release(0);
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadStorageEngine::execute()");
    return false;
  }
  const uint64_t block = dst_->block_bytes();
  int64_t got = storage_->read(p, static_cast<int64_t>(block));
  if (got < 0) got = 0;
  if (raw) {
    if (static_cast<uint64_t>(got) < block) {
      dst_->release(0);
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadStorageEngine::execute()");
      return false;
    }
    if (byte_order_ != 1) cip_swap_samples(swapper_, p, block, sample_bytes_);
  } else if (got == 0) {
    dst_->release(0);
    return false;
  }
  ++blocks_;
  return dst_->release(static_cast<uint64_t>(got));
}

}  // namespace cip
