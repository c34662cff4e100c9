/*
 * Picks the reader for data in memory. With the default callback there is only one array, and
 * CIP_ReadByteArray serves it; any other callback leads to a CIP_ReadMemoryEngine that copies
 * chunks into a proxy buffer.
 */
#include "core/memory/cip_readmemory.h"

#include "core/memory/cip_readbytearray.h"
#include "core/memory/cip_readmemoryengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

bool no_more_data(CIP_ReadMemoryCallbackInfo*) { return false; }

}  // namespace

void CIP_ReadMemory::default_callback(CallbackInfo& callback) {
  callback.function = &no_more_data;
  callback.user = 0;
}

// The test compares addresses: a caller's own function that merely returns false is not the
// default and takes the chunked path.
bool CIP_ReadMemory::is_default_callback(const CallbackInfo& callback) { return callback.function == &no_more_data; }

CIP_Engine* CIP_ReadMemory::engine(const CIP_Header* header, const uint8_t* data, uint64_t size, uint64_t* position,
                                   const CallbackInfo& callback) {
  if (is_default_callback(callback)) return CIP_ReadByteArray(manager_).engine(header, data, size, position);
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_ReadMemoryEngine>(header, dst, data, size, position,
                                                                         callback.function, callback.user)
                      : nullptr;
  return regist_engine(e, nullptr, dst);
}

}  // namespace cip
