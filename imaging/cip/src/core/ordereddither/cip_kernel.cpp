/*
 * Keeps a kernel's values in a block drawn from the manager, which is given back on replacement
 * and on destruction.
 */
#include "core/ordereddither/cip_kernel.h"

#include <cstring>

#include "framework/manager/cip_manager.h"

namespace cip {

template <class T>
CIP_Kernel<T>::~CIP_Kernel() {
  release();
}

template <class T>
void CIP_Kernel<T>::release() {
  if (values_ && manager_) manager_->deallocate(values_);
  values_ = nullptr;
}

template <class T>
bool CIP_Kernel<T>::values(const T* values) {
  if (!values) return false;
  release();
  uint64_t bytes = 0;
  // Both products are checked, so a huge geometry cannot wrap round to a small block.
  if (!cip_mul(width, height, &bytes) || !cip_mul(bytes, sizeof(T), &bytes)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, "CIP_Kernel::values()");
    return false;
  }
  if (bytes == 0) return true;
  void* block = manager_->allocate(bytes);
  if (!block) return false;
  std::memcpy(block, values, bytes);
  values_ = static_cast<T*>(block);
  return true;
}

template <class T>
bool CIP_Kernel<T>::copy(const CIP_Kernel& other) {
  // The geometry must be set first, because values() sizes its copy from width and height.
  width = other.width;
  height = other.height;
  origin_x = other.origin_x;
  origin_y = other.origin_y;
  return values(other.values_);
}

template class CIP_Kernel<unsigned short>;

}  // namespace cip
