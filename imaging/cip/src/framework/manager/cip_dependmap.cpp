#include "framework/manager/cip_dependmap.h"

#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_DependMap::depend(const CIP_Object* object, const CIP_Object* on) {
  if (!object || !on || object == on) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_DependMap::depend()");
    return false;
  }
  uint32_t index = 0;
  while (edges_.find(KeyType(object, index)) != edges_.end()) ++index;
  auto inserted = edges_.insert({KeyType(object, index), on});
  if (!inserted.second) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_DependMap::depend()");
    return false;
  }
  auto it = counts_.find(on);
  if (it != counts_.end()) {
    ++it->second;
    return true;
  }
  auto counted = counts_.insert({on, 1u});
  if (!counted.second) {
    edges_.erase(inserted.first);
    return false;
  }
  return true;
}

bool CIP_DependMap::end(const CIP_Object* object) {
  if (!object) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_DependMap::end()");
    return false;
  }
  auto it = counts_.find(object);
  if (it != counts_.end()) {
    if (it->second <= 1)
      counts_.erase(it);
    else
      --it->second;
    return true;
  }
  // The last holder let go: end the object now, then what it used.
  auto* victim = const_cast<CIP_Object*>(object);
  CIP_Manager* owner = victim->manager();
  bool result = victim->terminate();
  void* block = dynamic_cast<void*>(victim);
  victim->~CIP_Object();
  owner->deallocate(block);
  for (uint32_t index = 0;; ++index) {
    auto edge = edges_.find(KeyType(object, index));
    if (edge == edges_.end()) break;
    const CIP_Object* used = edge->second;
    edges_.erase(edge);
    result = end(used) && result;
  }
  return result;
}

}  // namespace cip
