/*
 * Routes zlib's memory callbacks to the manager that attach() stores in the stream, which must
 * happen before zlib's init call.
 */
#include "wrapper/z/cip_zallocator.h"

#include "framework/manager/cip_manager.h"

namespace cip {

void CIP_ZAllocator::attach(z_stream& stream, CIP_Manager* manager) {
  stream.zalloc = &CIP_ZAllocator::allocate;
  stream.zfree = &CIP_ZAllocator::deallocate;
  stream.opaque = manager;
}

voidpf CIP_ZAllocator::allocate(voidpf opaque, uInt items, uInt size) {
  uint64_t bytes = 0;
  // Z_NULL tells zlib the allocation failed; the 64-bit product is not cut to uInt.
  if (!opaque || !cip_mul(items, size, &bytes) || bytes == 0) return Z_NULL;
  return static_cast<CIP_Manager*>(opaque)->allocate(bytes);
}

void CIP_ZAllocator::deallocate(voidpf opaque, voidpf address) {
  if (opaque && address) static_cast<CIP_Manager*>(opaque)->deallocate(address);
}

}  // namespace cip
