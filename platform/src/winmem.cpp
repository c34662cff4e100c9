#include "platform/winmem.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/winerror.h"

namespace {

struct Block {
  size_t size;
  unsigned locks;
};

// Known blocks, so that a foreign or freed pointer is refused, not trusted.
struct Blocks {
  std::mutex mutex;
  std::unordered_map<void*, Block> map;
};

Blocks& blocks() {
  static auto* b = new Blocks;
  return *b;
}

// Large blocks (a band of a big page is tens of megabytes) are backed by
// huge pages where the system allows: touching them page by page costs more
// than drawing into them. Only blocks the C allocator maps on their own.
void advise_huge(void* p, size_t bytes) {
  constexpr size_t kHuge = size_t(2) << 20;
  if (bytes < (size_t(32) << 20)) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
  void* p = (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  advise_huge(p, bytes);
  Blocks& b = blocks();
  std::lock_guard<std::mutex> lock(b.mutex);
  b.map[p] = Block{bytes, 0};
  return p;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, UINT flags) {
  Blocks& b = blocks();
  std::lock_guard<std::mutex> lock(b.mutex);
  auto it = b.map.find(block);
  if (it == b.map.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  size_t old = it->second.size;
  void* p = std::realloc(block, bytes ? bytes : 1);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if ((flags & GMEM_ZEROINIT) && bytes > old) std::memset(static_cast<char*>(p) + old, 0, bytes - old);
  Block info{bytes, it->second.locks};
  b.map.erase(it);
  b.map[p] = info;
  return p;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  if (!block) return nullptr;
  Blocks& b = blocks();
  std::lock_guard<std::mutex> lock(b.mutex);
  auto it = b.map.find(block);
  if (it == b.map.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return block;
  }
  b.map.erase(it);
  std::free(block);
  return nullptr;
}

LPVOID GlobalLock(HGLOBAL block) {
  Blocks& b = blocks();
  std::lock_guard<std::mutex> lock(b.mutex);
  auto it = b.map.find(block);
  if (it == b.map.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++it->second.locks;
  return block;
}

BOOL GlobalUnlock(HGLOBAL block) {
  Blocks& b = blocks();
  std::lock_guard<std::mutex> lock(b.mutex);
  auto it = b.map.find(block);
  if (it == b.map.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (it->second.locks > 0) --it->second.locks;
  if (it->second.locks > 0) return TRUE;
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

size_t GlobalSize(HGLOBAL block) {
  Blocks& b = blocks();
  std::lock_guard<std::mutex> lock(b.mutex);
  auto it = b.map.find(block);
  if (it == b.map.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return it->second.size;
}

HLOCAL LocalAlloc(UINT flags, size_t bytes) { return GlobalAlloc(flags & LMEM_ZEROINIT, bytes); }

HLOCAL LocalFree(HLOCAL block) { return GlobalFree(block); }
