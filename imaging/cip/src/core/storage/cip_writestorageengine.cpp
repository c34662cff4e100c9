/*
 * Moves a stream into a storage, one block for each execute(): fetch into a private block, pass
 * the line skip, mask and swap raw samples, write, append the zero bytes, release the source.
 * initiate() must come first, because it positions the storage, fixes the block size and allocates
 * the block. Raw input ends after height blocks; any stream ends when the source gives nothing.
 */
#include "core/storage/cip_writestorageengine.h"

#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_blocksize.h"
#include "framework/io/cip_outputstorage.h"

namespace cip {

bool CIP_WriteStorageEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src, CIP_OutputStorage* storage,
                                      int64_t offset, int64_t trailing_zeros, int64_t line_skip, int byte_order) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_WriteStorageEngine::initiate()");
    return false;
  }
  if (!CIP_WriteEngine::initiate(src_header, src, storage)) return false;
  if (offset < 0 || trailing_zeros < 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_WriteStorageEngine::initiate()");
    return false;
  }
  trailing_zeros_ = static_cast<uint64_t>(trailing_zeros);
  line_skip_ = line_skip;
  height_ = src_header->height;
  raw_ = src_header->is_raw();
  sample_bytes_ = static_cast<uint16_t>((src_header->bits_per_sample + 7u) / 8u);
  byte_order_ = byte_order;
  uint64_t bits = static_cast<uint64_t>(src_header->bits_per_sample) * src_header->samples_per_pixel;
  uint64_t line_bits;
  // Clears the unused low bits in a line's last byte. A 10-pixel line of 1-bit gray leaves 10 % 8
  // = 2 used bits, so 0xFF << 6, cut to a byte, gives 0xC0.
  if (raw_ && src_header->bits_per_sample < 8 && cip_mul(bits, src_header->width, &line_bits) && line_bits % 8 != 0)
    last_byte_mask_ = static_cast<uint8_t>(0xFF << (8 - line_bits % 8));
  if (!position_at(offset)) return false;
  block_bytes_ = cip_stream_block_bytes(manager_, *src_header);
  if (block_bytes_ == 0 || !src->block_bytes(block_bytes_)) {
    if (block_bytes_ == 0) CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_WriteStorageEngine::initiate()");
    return false;
  }
  block_ = static_cast<uint8_t*>(manager_->allocate(block_bytes_));
  return block_ != nullptr;
}

// Brings the storage to offset, growing it if needed: with 100 bytes stored and offset 128, it
// goes to the end and skips 28.
bool CIP_WriteStorageEngine::position_at(int64_t offset) {
  if (storage_->seek(offset) && storage_->position() == offset) return true;
  // A storage shorter than the offset is extended with zero bytes.
  if (!storage_->to_end()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_WriteStorageEngine::initiate()");
    return false;
  }
  int64_t size = storage_->size();
  // An offset inside the storage that could not be reached is an error, not a reason to extend.
  if (offset < size || storage_->skip(offset - size) != offset - size) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_WriteStorageEngine::initiate()");
    return false;
  }
  return true;
}

bool CIP_WriteStorageEngine::terminate() {
  if (block_) manager_->deallocate(block_);
  block_ = nullptr;
  return CIP_WriteEngine::terminate();
}

bool CIP_WriteStorageEngine::execute() {
  if (raw_ && blocks_ >= height_) return false;
  uint64_t length = 0;
  if (!src_->get(block_, &length) || length == 0) return false;
  if (blocks_ > 0 && line_skip_ != 0) {
    int64_t moved = storage_->move(line_skip_);
    if (moved != line_skip_) {
      // The move can stop at the end of the storage. For a skip of 100 with 30 bytes left, moved
      // is 30 and skip() has to supply the other 70. A backward move that falls short gives a
      // negative rest and fails.
      int64_t rest = line_skip_ - moved;
      if (rest < 0 || storage_->skip(rest) != rest) {
        CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_WriteStorageEngine::execute()");
        return false;
      }
    }
  }
  if (raw_) {
    // Raw blocks are whole lines, and the mask below relies on the line's last byte being the
    // block's last byte.
    if (length != block_bytes_) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_WriteStorageEngine::execute()");
      return false;
    }
    block_[length - 1] &= last_byte_mask_;
    if (byte_order_ != 1) cip_swap_samples(swapper_, block_, length, sample_bytes_);
  }
  if (storage_->write(block_, static_cast<int64_t>(length)) != static_cast<int64_t>(length)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_WriteStorageEngine::execute()");
    return false;
  }
  // The zeros follow the last block too, unlike the line skip, which falls only between blocks.
  for (uint64_t i = 0; i < trailing_zeros_; ++i) {
    if (storage_->put(0) < 0) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_WriteStorageEngine::execute()");
      return false;
    }
  }
  ++blocks_;
  return src_->release();
}

}  // namespace cip
