/*
 * Reads the shared blocks of a memory storage as one run of bytes: position_ divided by the block
 * size picks the block, and the remainder picks the byte in it. Reads and moves are bounded by
 * size(), which follows the written length.
 */
#include "framework/io/cip_memoryinputstorage.h"

#include <cstring>

#include "framework/io/cip_storagemath.h"

namespace cip {

bool CIP_MemoryInputStorage::initiate(const CIP_MemoryBlockVectorHandle& handle) {
  handle_ = handle;
  if (!handle_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_MemoryInputStorage::initiate()");
    return false;
  }
  position_ = 0;
  return true;
}

bool CIP_MemoryInputStorage::terminate() {
  // Gives up this reader's share; the blocks live on while another holder remains.
  handle_.release();
  position_ = 0;
  return true;
}

int CIP_MemoryInputStorage::get() {
  // Without blocks size() is 0, so this also keeps a null handle_ from being used below.
  if (position_ >= size()) return -1;
  const CIP_MemoryBlockVector& blocks = *handle_.get();
  int64_t block_size = blocks.block_size();
  int byte = blocks[static_cast<size_t>(position_ / block_size)][position_ % block_size];
  ++position_;
  return byte;
}

int64_t CIP_MemoryInputStorage::read(void* dest, int64_t n) {
  int64_t length = size();
  if (!dest || n <= 0 || position_ >= length) return 0;
  const CIP_MemoryBlockVector& blocks = *handle_.get();
  const int64_t block_size = blocks.block_size();
  int64_t end = cip_clamp_add(position_, n, 0, length);
  auto* to = static_cast<unsigned char*>(dest);
  int64_t done = 0;
  while (position_ < end) {
    int64_t offset = position_ % block_size;
    // With blocks of 4, reading 6 bytes from position 3 copies parts of 1, 4 and 1.
    int64_t part = block_size - offset;
    if (part > end - position_) part = end - position_;
    memcpy(to + done, blocks[static_cast<size_t>(position_ / block_size)] + offset, static_cast<size_t>(part));
    done += part;
    position_ += part;
  }
  return done;
}

int64_t CIP_MemoryInputStorage::move(int64_t delta) {
  int64_t target = cip_clamp_add(position_, delta, 0, size());
  int64_t moved = target - position_;
  position_ = target;
  return moved;
}

bool CIP_MemoryInputStorage::to_begin() {
  position_ = 0;
  return true;
}

bool CIP_MemoryInputStorage::to_end() {
  position_ = size();
  return true;
}

}  // namespace cip
