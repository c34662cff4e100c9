/*
 * Sole ownership of one library object: whatever the holder has left when it ends gets destroy(),
 * not delete, and a move empties the source through release(), so a moved object is destroyed
 * once.
 */
#pragma once
#include "framework/base/cip_root.h"

namespace cip {

// Destroys the held library object when the holder goes out of scope.
template <class T>
class CIP_AutoDestroyPtr {
 public:
  explicit CIP_AutoDestroyPtr(T* object = nullptr) : object_(object) {}
  ~CIP_AutoDestroyPtr() { reset(); }
  CIP_AutoDestroyPtr(const CIP_AutoDestroyPtr&) = delete;
  CIP_AutoDestroyPtr& operator=(const CIP_AutoDestroyPtr&) = delete;
  CIP_AutoDestroyPtr(CIP_AutoDestroyPtr&& other) noexcept : object_(other.release()) {}
  CIP_AutoDestroyPtr& operator=(CIP_AutoDestroyPtr&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  T* release() {
    T* object = object_;
    object_ = nullptr;
    return object;
  }
  void reset(T* object = nullptr) {
    // Resetting to the pointer already held does nothing, as destroying it would leave object_
    // dangling.
    if (object_ && object_ != object) object_->destroy();
    object_ = object;
  }

 private:
  T* object_;
};

}  // namespace cip
