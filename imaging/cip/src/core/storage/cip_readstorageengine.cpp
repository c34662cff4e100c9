/*
 * Feeds an engine output from a storage, one block for each execute(). Raw data comes as exactly
 * height full blocks, and a short one is an error; coded data runs until the storage has no more,
 * and its last block may be short. Coded data without gaps goes through read_coded(), which takes
 * blocks from a larger read-ahead area; everything else is read straight into the output.
 * initiate() settles the block size and leaves the storage at the offset, so nothing else may move
 * the storage between calls.
 */
#include "core/storage/cip_readstorageengine.h"

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/engine/cip_blocksize.h"
#include "framework/io/cip_inputstorage.h"

#include <cstring>

namespace cip {

namespace {
// Blocks read ahead at once, and the largest block that is read ahead.
constexpr uint64_t kAheadBlocks = 16;
// With 16 blocks read at once, this keeps the read-ahead area at 1 MiB or less.
constexpr uint64_t kAheadMaxBlock = 64 * 1024;
// Coded data up to this size (a strip, as a rule) is read in one call.
constexpr int64_t kWholeReadBytes = 8 * 1024 * 1024;
}  // namespace

void CIP_ReadStorageEngine::drop_ahead() {
  if (ahead_) manager_->deallocate(ahead_);
  ahead_ = nullptr;
  ahead_bytes_ = ahead_pos_ = ahead_len_ = 0;
}

bool CIP_ReadStorageEngine::terminate() {
  drop_ahead();
  return CIP_ReadEngine::terminate();
}

// Fills p with up to block bytes and sets got, where 0 means the end of the data. With 4096-byte
// blocks the area holds 65536 bytes; if a refill brings only 10000, the calls hand out 4096, 4096
// and 1808 before the next refill.
bool CIP_ReadStorageEngine::read_coded(uint8_t* p, uint64_t block, int64_t& got) {
  if (ahead_pos_ >= ahead_len_) {
    if (!ahead_) {
      // Large blocks gain little from a second copy, and a whole range is already a single read,
      // so both bypass the area.
      if (block > kAheadMaxBlock || whole_) {
        got = storage_->read(p, static_cast<int64_t>(block));
        return true;
      }
      ahead_ = static_cast<uint8_t*>(manager_->allocate(block * kAheadBlocks));
      if (!ahead_) return false;
      ahead_bytes_ = block * kAheadBlocks;
    }
    int64_t read = storage_->read(ahead_, static_cast<int64_t>(ahead_bytes_));
    ahead_pos_ = 0;
    ahead_len_ = read > 0 ? static_cast<uint64_t>(read) : 0;
    if (ahead_len_ == 0) {
      drop_ahead();
      got = 0;
      return true;
    }
  }
  uint64_t k = ahead_len_ - ahead_pos_ < block ? ahead_len_ - ahead_pos_ : block;
  memcpy(p, ahead_ + ahead_pos_, static_cast<size_t>(k));
  ahead_pos_ += k;
  got = static_cast<int64_t>(k);
  return true;
}

bool CIP_ReadStorageEngine::initiate(CIP_InputStorage* storage, const CIP_Header* header, CIP_DstBuffer* dst,
                                     int64_t offset, int64_t gap, int byte_order, bool whole_reads) {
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
  // The position is compared as well, so a seek that succeeds but stops elsewhere is refused.
  if (!storage->seek(offset) || storage->position() != offset) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadStorageEngine::initiate()");
    return false;
  }
  uint64_t block = cip_stream_block_bytes(manager_, header_);
  // The block size is later passed to read() as int64_t, so a larger value would turn negative.
  if (block == 0 || block > INT64_MAX) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadStorageEngine::initiate()");
    return false;
  }
  // A small coded range goes out as one block read straight into the output:
  // no read-ahead copy, one read, and a reader that asks for it gets it whole.
  if (whole_reads && !header_.is_raw() && gap == 0) {
    const int64_t size = storage->size();
    // With offset 1000, size 100000 and a stream block of 8192, the block becomes 99000. A range
    // that fits in one stream block keeps that size and leaves whole_ false.
    if (size > offset && size - offset <= kWholeReadBytes && static_cast<uint64_t>(size - offset) > block) {
      block = static_cast<uint64_t>(size - offset);
      whole_ = true;
    }
  }
  return dst->block_bytes(block);
}

bool CIP_ReadStorageEngine::execute() {
  const bool raw = header_.is_raw();
  if (raw && blocks_ >= header_.height) return false;
  uint8_t* p = dst_->get();
  if (!p) return false;
  // The gap lies between blocks, so the first block is read without a move.
  if (blocks_ > 0 && gap_ != 0 && storage_->move(gap_) != gap_) {
    dst_->release(0);
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_ReadStorageEngine::execute()");
    return false;
  }
  const uint64_t block = dst_->block_bytes();
  int64_t got = 0;
  // Reading ahead across a gap would take the gap bytes for data, so gapped streams are read block
  // by block.
  if (!raw && gap_ == 0) {
    if (!read_coded(p, block, got)) {
      dst_->release(0);
      return false;
    }
  } else {
    got = storage_->read(p, static_cast<int64_t>(block));
  }
  if (got < 0) got = 0;
  if (raw) {
    // A raw block must be complete; a partial one is given back with length 0 instead of being
    // passed on.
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
