/*
 * Supplies the heap allocator and the two functions that fall back to it when given no allocator.
 */
#include "core/ccitt/tzccittallocator.h"

#include <cstring>
#include <new>

void* TZCCITTAllocator::allocate_zeroed(size_t bytes) {
  void* block = allocate(bytes);
  if (block && bytes) std::memset(block, 0, bytes);
  return block;
}

// A request for 0 bytes gets 1, and lack of memory gives null instead of an exception.
void* TZCCITTDefaultAllocator::allocate(size_t bytes) { return new (std::nothrow) uint8_t[bytes ? bytes : 1]; }

void TZCCITTDefaultAllocator::free(void* block) { delete[] static_cast<uint8_t*>(block); }

TZCCITTDefaultAllocator* TZCCITTDefaultAllocator::instance() {
  static TZCCITTDefaultAllocator allocator;
  return &allocator;
}

void* tzccitt_allocate(TZCCITTAllocator* allocator, size_t bytes) {
  try {
    return (allocator ? allocator : TZCCITTDefaultAllocator::instance())->allocate(bytes);
  } catch (...) {
    return nullptr;
  }
}

// The block must go back to the allocator it came from, with null again meaning the heap.
void tzccitt_free(TZCCITTAllocator* allocator, void* block) {
  if (!block) return;
  (allocator ? allocator : TZCCITTDefaultAllocator::instance())->free(block);
}
