// The codec's stream and memory callbacks over an input storage and a
// manager, shared by the two internals that create codec contexts.
#pragma once
#include <climits>

#include "core/jpeg/jcodec.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {
namespace jpeg_ops {

inline CIP_InputStorage* storage_of(void* handle) { return static_cast<CIP_InputStorage*>(handle); }

// Through read: some storages report an error on a get at their end, and
// the end of the data is no error for the codec's callers to see.
inline int get_byte(void* handle) {
  uint8_t byte = 0;
  return storage_of(handle)->read(&byte, 1) == 1 ? byte : -1;
}
inline int32_t read(void* handle, void* buffer, int32_t n) {
  if (n <= 0) return 0;
  const int64_t got = storage_of(handle)->read(buffer, n);
  return got < 0 ? -1 : static_cast<int32_t>(got);
}
// Positions beyond 2 GiB do not fit the codec's 32-bit positions: a failure.
inline int32_t tell(void* handle) {
  const int64_t at = storage_of(handle)->position();
  return at < 0 || at > INT32_MAX ? -1 : static_cast<int32_t>(at);
}
inline int seek(void* handle, int32_t position) {
  if (position < 0) return -1;
  return storage_of(handle)->seek(position) && storage_of(handle)->position() == position ? 0 : -1;
}
inline int64_t size(void* handle) { return storage_of(handle)->size(); }

inline void* allocate(void* user, uint64_t bytes) {
  return static_cast<CIP_Manager*>(user)->allocate(bytes ? bytes : 1);
}
inline void release(void* user, void* block) {
  if (block) static_cast<CIP_Manager*>(user)->deallocate(block);
}

inline jcodec_stream_ops stream(CIP_InputStorage* storage, bool with_size) {
  return jcodec_stream_ops{get_byte, read, tell, seek, with_size ? size : nullptr, storage};
}
inline const jcodec_memory_ops* memory() {
  static const jcodec_memory_ops ops = {allocate, release};
  return &ops;
}

// Registration runs under the library's mutex. The process-wide clamp table
// is kept on the C heap: the first and the last registrant can belong to
// different managers, and one manager must not free another's block.
inline bool register_codec() {
  jcodec_lock();
  const jcodec_status status = jcodec_register(nullptr, nullptr);
  jcodec_unlock();
  return status > 0;
}
inline void unregister_codec() {
  jcodec_lock();
  jcodec_unregister(nullptr, nullptr);
  jcodec_unlock();
}

}  // namespace jpeg_ops
}  // namespace cip
