/*
 * Ends library objects through their manager and passes dependency declarations on to it.
 */
#include "framework/base/cip_root.h"

#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_Utility::destroy() {
  // Both values are taken before the destructor runs, as the object is gone afterwards; the cast
  // yields the start of the complete object, which is the address to free.
  CIP_Manager* manager = manager_;
  void* block = dynamic_cast<void*>(this);
  this->~CIP_Utility();
  if (manager) manager->deallocate(block);
  return true;
}

bool CIP_Object::destroy() {
  if (!manager_) return false;
  return manager_->end(this);
}

bool CIP_Object::depend(const CIP_Object* other) {
  if (!manager_) return false;
  return manager_->depend(this, other);
}

}  // namespace cip
