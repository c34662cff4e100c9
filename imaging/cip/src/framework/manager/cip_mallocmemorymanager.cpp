#include "framework/manager/cip_mallocmemorymanager.h"

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CIP_KEPT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define CIP_KEPT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define CIP_KEPT_POISON(p, n) ((void)(p), (void)(n))
#define CIP_KEPT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace cip {

CIP_MallocMemoryManager::~CIP_MallocMemoryManager() {
  for (int i = 0; i < kKept; ++i)
    if (kept_[i]) {
      CIP_KEPT_UNPOISON(kept_[i], kept_bytes_[i]);
      free(kept_[i]);
    }
}

int CIP_MallocMemoryManager::kept_blocks() const {
  int n = 0;
  for (int i = 0; i < kKept; ++i) n += kept_[i] != nullptr;
  return n;
}

uint64_t CIP_MallocMemoryManager::kept_bytes() const {
  uint64_t n = 0;
  for (int i = 0; i < kKept; ++i) n += kept_bytes_[i];
  return n;
}

void* CIP_MallocMemoryManager::allocate(uint64_t bytes) {
  if (bytes > PTRDIFF_MAX) return nullptr;
  if (bytes >= kLargeBytes) {
    // The smallest kept block that holds the request and wastes at most a quarter.
    int best = -1;
    for (int i = 0; i < kKept; ++i)
      if (kept_[i] && kept_bytes_[i] >= bytes && kept_bytes_[i] - bytes <= bytes / 4 &&
          (best < 0 || kept_bytes_[i] < kept_bytes_[best]))
        best = i;
    if (best >= 0) {
      void* block = kept_[best];
      CIP_KEPT_UNPOISON(block, bytes);
      kept_[best] = nullptr;
      kept_bytes_[best] = 0;
      return block;
    }
  }
  return malloc(static_cast<size_t>(bytes));
}

void CIP_MallocMemoryManager::deallocate(void* block) {
  if (!block) return;
  const uint64_t size = malloc_usable_size(block);
  if (size >= kLargeBytes && size <= kKeptBytes) {
    uint64_t held = 0;
    int place = -1;
    for (int i = 0; i < kKept; ++i) {
      held += kept_bytes_[i];
      if (!kept_[i] && place < 0) place = i;
    }
    // All places taken: the smallest kept block gives way to a larger one.
    if (place < 0) {
      place = 0;
      for (int i = 1; i < kKept; ++i)
        if (kept_bytes_[i] < kept_bytes_[place]) place = i;
      if (kept_bytes_[place] >= size) {
        free(block);
        return;
      }
      held -= kept_bytes_[place];
      CIP_KEPT_UNPOISON(kept_[place], kept_bytes_[place]);
      free(kept_[place]);
      kept_[place] = nullptr;
      kept_bytes_[place] = 0;
    }
    if (held + size <= kKeptBytes) {
      kept_[place] = block;
      kept_bytes_[place] = size;
      CIP_KEPT_POISON(block, size);
      return;
    }
  }
  free(block);
}

}  // namespace cip
