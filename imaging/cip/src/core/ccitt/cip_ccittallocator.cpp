#include "core/ccitt/cip_ccittallocator.h"

#include "framework/manager/cip_manager.h"

namespace cip {

void* CIP_CCITTAllocator::allocate(size_t bytes) { return manager_ ? manager_->allocate(bytes) : nullptr; }

void CIP_CCITTAllocator::free(void* block) {
  if (manager_ && block) manager_->deallocate(block);
}

}  // namespace cip
