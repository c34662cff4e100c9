// The allocator of every library container: memory from the job's manager.
#pragma once
#include <cstddef>
#include <new>

#include "framework/manager/cip_manager.h"

namespace cip {

class CIP_AllocatorException : public std::bad_alloc {
 public:
  const char* what() const noexcept override {
    return "CIP_Allocator::allocate() - Cannot allocate memory from CIP_Manager\n";
  }
};

template <class T>
class CIP_Allocator {
 public:
  typedef T value_type;

  explicit CIP_Allocator(CIP_Manager* manager) noexcept : manager_(manager) {}
  template <class U>
  CIP_Allocator(const CIP_Allocator<U>& other) noexcept : manager_(other.manager()) {}

  T* allocate(size_t n) {
    uint64_t bytes;
    if (!manager_ || !cip_mul(n, sizeof(T), &bytes)) throw CIP_AllocatorException();
    void* block = manager_->allocate(bytes);
    if (!block) throw CIP_AllocatorException();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t) noexcept {
    if (manager_) manager_->deallocate(block);
  }

  CIP_Manager* manager() const noexcept { return manager_; }

  template <class U>
  bool operator==(const CIP_Allocator<U>& other) const noexcept {
    return manager_ == other.manager();
  }

 private:
  CIP_Manager* manager_;
};

// Runs a standard container operation; any exception is reported once with
// text and answered as false.
template <class Op>
bool cip_guarded(CIP_Manager* manager, const char* text, Op&& op) {
  try {
    op();
    return true;
  } catch (...) {
    if (manager) CIP_REPORT(manager, CIP_STATUS_ERROR, text);
    return false;
  }
}

}  // namespace cip
