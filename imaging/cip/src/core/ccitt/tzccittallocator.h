// Memory of the CCITT codec: an allocator interface, so the codec can run on
// a job's manager or on the heap.
#pragma once
#include <cstddef>
#include <cstdint>

class TZCCITTBasicTypes {};

class TZCCITTAllocator : public TZCCITTBasicTypes {
 public:
  virtual ~TZCCITTAllocator() = default;
  virtual void* allocate(size_t bytes) = 0;
  virtual void free(void* block) = 0;
  void* allocate_zeroed(size_t bytes);
};

// The heap; serves every coder that was given no allocator.
class TZCCITTDefaultAllocator : public TZCCITTAllocator {
 public:
  void* allocate(size_t bytes) override;
  void free(void* block) override;
  static TZCCITTDefaultAllocator* instance();
};

// All codec memory goes through these two: null allocator means the heap, and
// an allocator that throws gives null.
void* tzccitt_allocate(TZCCITTAllocator* allocator, size_t bytes);
void tzccitt_free(TZCCITTAllocator* allocator, void* block);

// Constructs T in codec memory; null when memory or the constructor fails.
template <class T, class... A>
T* tzccitt_new(TZCCITTAllocator* allocator, A&&... args) {
  void* block = tzccitt_allocate(allocator, sizeof(T));
  if (!block) return nullptr;
  try {
    return ::new (block) T(static_cast<A&&>(args)...);
  } catch (...) {
    tzccitt_free(allocator, block);
    return nullptr;
  }
}

template <class T>
void tzccitt_delete(TZCCITTAllocator* allocator, T* object) {
  if (!object) return;
  object->~T();
  tzccitt_free(allocator, object);
}
