/*
 * Writes into blocks shared with the input storages made by create_input(). put() and write() get
 * their block from block_at_position(), which adds one when needed, and then raise the length if
 * the position has passed it. Between calls position_ stays between 0 and the length, so writing
 * never leaves out a block.
 */
#include "framework/io/cip_memoryoutputstorage.h"

#include <cstring>

#include "framework/io/cip_memoryinputstorage.h"
#include "framework/io/cip_storagemath.h"

namespace cip {

bool CIP_MemoryOutputStorage::initiate(int64_t block_size) {
  if (block_size < 1) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_MemoryOutputStorage::initiate()");
    return false;
  }
  handle_ = CIP_MemoryBlockVectorHandle(manager_->create<CIP_MemoryBlockVector>(block_size));
  if (!handle_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, "CIP_MemoryOutputStorage::initiate()");
    return false;
  }
  position_ = 0;
  return true;
}

bool CIP_MemoryOutputStorage::terminate() {
  handle_.release();
  position_ = 0;
  return true;
}

unsigned char* CIP_MemoryOutputStorage::block_at_position() {
  CIP_MemoryBlockVector& blocks = *handle_.get();
  // With blocks of 4 and 8 bytes written, position 8 gives index 2, equal to the block count, so a
  // third block is added.
  uint64_t index = static_cast<uint64_t>(position_ / blocks.block_size());
  // position_ never passes the written length, so at most the next block is missing.
  if (index < blocks.size()) return blocks[index];
  if (index > blocks.size()) return nullptr;
  return blocks.add_block();
}

int CIP_MemoryOutputStorage::put(uint8_t byte) {
  if (!handle_ || position_ == INT64_MAX) return -1;
  unsigned char* block = block_at_position();
  if (!block) return -1;
  block[position_ % handle_->block_size()] = byte;
  ++position_;
  // Overwriting earlier bytes leaves the length as it is.
  if (position_ > handle_->length()) handle_->set_length(position_);
  return byte;
}

int64_t CIP_MemoryOutputStorage::write(const void* data, int64_t n) {
  if (!handle_ || !data || n <= 0) return 0;
  const int64_t block_size = handle_->block_size();
  auto* from = static_cast<const unsigned char*>(data);
  int64_t done = 0;
  while (done < n && position_ < INT64_MAX) {
    unsigned char* block = block_at_position();
    // A block that cannot be had ends the loop, but the parts already copied still count in the
    // length and the answer.
    if (!block) break;
    int64_t offset = position_ % block_size;
    int64_t room = block_size - offset;
    int64_t part = n - done < room ? n - done : room;
    // Keeps position_ from overflowing.
    if (part > INT64_MAX - position_) part = INT64_MAX - position_;
    memcpy(block + offset, from + done, static_cast<size_t>(part));
    done += part;
    position_ += part;
  }
  if (position_ > handle_->length()) handle_->set_length(position_);
  return done;
}

int64_t CIP_MemoryOutputStorage::skip(int64_t n) {
  if (!handle_ || n < 1) return 0;
  // Written bytes are passed over unchanged and only the rest is filled: at 90 of 100, skip(30)
  // moves 10 and writes 20 zeros.
  int64_t done = move(n);
  static const unsigned char zeros[4096] = {};
  while (done < n) {
    int64_t part = n - done < int64_t{sizeof zeros} ? n - done : int64_t{sizeof zeros};
    int64_t put = write(zeros, part);
    done += put;
    if (put < part) break;
  }
  return done;
}

CIP_InputStorage* CIP_MemoryOutputStorage::create_input() {
  // The reader holds its own share, so it can go on after terminate() here.
  return manager_->create_initiated<CIP_MemoryInputStorage>(handle_);
}

int64_t CIP_MemoryOutputStorage::move(int64_t delta) {
  int64_t target = cip_clamp_add(position_, delta, 0, size());
  int64_t moved = target - position_;
  position_ = target;
  return moved;
}

bool CIP_MemoryOutputStorage::to_begin() {
  position_ = 0;
  return true;
}

bool CIP_MemoryOutputStorage::to_end() {
  position_ = size();
  return true;
}

}  // namespace cip
