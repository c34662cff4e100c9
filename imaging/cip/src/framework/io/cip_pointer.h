// Holds the storage a decorator wraps. It neither owns nor frees it: the
// dependency map keeps it alive while the decorator lives.
#pragma once

namespace cip {

template <class T>
class CIP_Pointer {
 public:
  T* get() const { return pointer_; }
  void set(T* pointer) { pointer_ = pointer; }

 protected:
  T* pointer_ = nullptr;
};

}  // namespace cip
