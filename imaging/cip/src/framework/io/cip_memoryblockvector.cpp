/*
 * Owns the blocks in the vector: add_block() allocates them and the destructor frees them.
 */
#include "framework/io/cip_memoryblockvector.h"

namespace cip {

CIP_MemoryBlockVector::CIP_MemoryBlockVector(CIP_Manager* manager, int64_t block_size)
    : CIP_Vector<unsigned char*>(manager), block_size_(block_size < 1 ? 1 : block_size) {
  // The limit is a whole number of blocks: with 4096 bytes each it is 2^63 - 4096.
  int64_t blocks = INT64_MAX / block_size_;
  if (blocks > 0x1FFFFFFFFFFFFFFF) blocks = 0x1FFFFFFFFFFFFFFF;
  max_length_ = block_size_ * blocks;
}

CIP_MemoryBlockVector::~CIP_MemoryBlockVector() {
  for (unsigned char* block : *this) manager_->deallocate(block);
}

unsigned char* CIP_MemoryBlockVector::add_block() {
  uint64_t held;
  if (!cip_mul(size(), static_cast<uint64_t>(block_size_), &held)) return nullptr;
  // Subtracting on the left keeps the test free of overflow.
  if (static_cast<uint64_t>(max_length_ - block_size_) < held) return nullptr;
  auto* block = static_cast<unsigned char*>(manager_->allocate(static_cast<uint64_t>(block_size_)));
  if (!block) return nullptr;
  if (!push_back(block)) {
    // The destructor frees only blocks in the vector, so this one is freed here.
    manager_->deallocate(block);
    return nullptr;
  }
  return block;
}

}  // namespace cip
