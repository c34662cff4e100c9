/*
 * Lends out blocks and takes them back, so that a block given by one strip's decoder can serve a
 * later take of the same kind. A taken block has left the tables and belongs to the caller, so the
 * last release frees only blocks that were given back.
 */
#include "core/flate/cip_flatestripmemory.h"

#include <libdeflate.h>

#include <new>

#include "framework/manager/cip_manager.h"

namespace cip {

CIP_FlateStripMemory* CIP_FlateStripMemory::create(CIP_Manager* manager) {
  void* block = manager ? manager->allocate(sizeof(CIP_FlateStripMemory)) : nullptr;
  return block ? ::new (block) CIP_FlateStripMemory(manager) : nullptr;
}

void CIP_FlateStripMemory::release() {
  if (--references_ > 0) return;
  // Copied out first: the destructor ends the object's life before its memory goes back through
  // the manager.
  CIP_Manager* manager = manager_;
  for (auto& places : kept_)
    for (uint8_t* block : places)
      if (block) manager->deallocate(block);
  if (decompressor_) libdeflate_free_decompressor(decompressor_);
  this->~CIP_FlateStripMemory();
  manager->deallocate(this);
}

uint8_t* CIP_FlateStripMemory::take(Kind kind, uint64_t bytes, uint64_t& capacity) {
  uint8_t** kept = kept_[kind];
  uint64_t* sizes = kept_capacity_[kind];
  int best = -1;
  // With 100, 300 and 200 bytes kept, a request for 150 gets the block of 200.
  for (int i = 0; i < kPlaces; ++i)
    if (kept[i] && sizes[i] >= bytes && (best < 0 || sizes[i] < sizes[best])) best = i;
  if (best >= 0) {
    uint8_t* block = kept[best];
    capacity = sizes[best];
    kept[best] = nullptr;
    sizes[best] = 0;
    return block;
  }
  capacity = bytes;
  // A quarter more, so 1000 bytes become a block of 1250; the test keeps the sum from wrapping.
  if (kind == kCoded && bytes <= UINT64_MAX / 2) capacity = bytes + bytes / 4;
  return static_cast<uint8_t*>(manager_->allocate(capacity));
}

void CIP_FlateStripMemory::give(Kind kind, uint8_t* block, uint64_t capacity) {
  if (!block) return;
  uint8_t** kept = kept_[kind];
  uint64_t* sizes = kept_capacity_[kind];
  int smallest = 0;
  for (int i = 0; i < kPlaces; ++i) {
    if (!kept[i]) {
      smallest = i;
      break;
    }
    if (sizes[i] < sizes[smallest]) smallest = i;
  }
  if (kept[smallest]) {
    // On a tie the incoming block is freed and the kept one stays.
    if (sizes[smallest] >= capacity) {
      manager_->deallocate(block);
      return;
    }
    manager_->deallocate(kept[smallest]);
  }
  kept[smallest] = block;
  sizes[smallest] = capacity;
}

libdeflate_decompressor* CIP_FlateStripMemory::decompressor() {
  if (!decompressor_) decompressor_ = libdeflate_alloc_decompressor();
  return decompressor_;
}

}  // namespace cip
