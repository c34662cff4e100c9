#pragma once
#include "framework/manager/cip_manager.h"

namespace cip {

// Shares one library object; the last holder destroys it. The count lives in
// the object's manager memory.
template <class T>
class CIP_CountedPtr {
 public:
  CIP_CountedPtr() = default;
  // Takes object; false-y (no object) when the count cannot be allocated, in
  // which case the object is destroyed.
  explicit CIP_CountedPtr(T* object) {
    if (!object) return;
    void* block = object->manager()->allocate(sizeof(uint64_t));
    if (!block) {
      object->destroy();
      return;
    }
    count_ = static_cast<uint64_t*>(block);
    *count_ = 1;
    object_ = object;
  }
  CIP_CountedPtr(const CIP_CountedPtr& other) : object_(other.object_), count_(other.count_) {
    if (count_) ++*count_;
  }
  CIP_CountedPtr& operator=(const CIP_CountedPtr& other) {
    if (this == &other || count_ == other.count_) return *this;
    if (other.count_) ++*other.count_;
    release();
    object_ = other.object_;
    count_ = other.count_;
    return *this;
  }
  ~CIP_CountedPtr() { release(); }

  void release() {
    if (count_ && --*count_ == 0) {
      CIP_Manager* manager = object_->manager();
      manager->deallocate(count_);
      object_->destroy();
    }
    object_ = nullptr;
    count_ = nullptr;
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  uint64_t use_count() const { return count_ ? *count_ : 0; }

 private:
  T* object_ = nullptr;
  uint64_t* count_ = nullptr;
};

}  // namespace cip
