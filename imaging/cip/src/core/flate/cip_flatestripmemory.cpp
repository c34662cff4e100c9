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
  CIP_Manager* manager = manager_;
  for (uint8_t* block : kept_)
    if (block) manager->deallocate(block);
  if (decompressor_) libdeflate_free_decompressor(decompressor_);
  this->~CIP_FlateStripMemory();
  manager->deallocate(this);
}

uint8_t* CIP_FlateStripMemory::take(uint64_t bytes, uint64_t& capacity) {
  // The smallest kept block that fits: coded and decoded strips differ in size.
  int best = -1;
  for (int i = 0; i < kPlaces; ++i)
    if (kept_[i] && kept_capacity_[i] >= bytes && (best < 0 || kept_capacity_[i] < kept_capacity_[best])) best = i;
  if (best >= 0) {
    uint8_t* block = kept_[best];
    capacity = kept_capacity_[best];
    kept_[best] = nullptr;
    kept_capacity_[best] = 0;
    return block;
  }
  capacity = bytes;
  return static_cast<uint8_t*>(manager_->allocate(bytes));
}

void CIP_FlateStripMemory::give(uint8_t* block, uint64_t capacity) {
  if (!block) return;
  int smallest = 0;
  for (int i = 0; i < kPlaces; ++i) {
    if (!kept_[i]) {
      smallest = i;
      break;
    }
    if (kept_capacity_[i] < kept_capacity_[smallest]) smallest = i;
  }
  if (kept_[smallest]) {
    if (kept_capacity_[smallest] >= capacity) {
      manager_->deallocate(block);
      return;
    }
    manager_->deallocate(kept_[smallest]);
  }
  kept_[smallest] = block;
  kept_capacity_[smallest] = capacity;
}

libdeflate_decompressor* CIP_FlateStripMemory::decompressor() {
  if (!decompressor_) decompressor_ = libdeflate_alloc_decompressor();
  return decompressor_;
}

}  // namespace cip
