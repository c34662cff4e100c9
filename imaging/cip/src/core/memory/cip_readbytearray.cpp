/*
 * Starts a pipeline on a caller's array by pairing a CIP_ByteArrayDstBuffer, which is given the
 * array, with a CIP_ReadByteArrayEngine.
 */
#include "core/memory/cip_readbytearray.h"

#include "core/memory/cip_readbytearrayengine.h"
#include "framework/buffer/cip_bytearraydstbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ReadByteArray::engine(const CIP_Header* header, const uint8_t* data, uint64_t size,
                                      uint64_t* position) {
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadByteArray::engine()");
    return nullptr;
  }
  if (manager_->has_error()) return nullptr;
  CIP_DstBuffer* dst = manager_->create_initiated<CIP_ByteArrayDstBuffer>(header, data, size, position);
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_ReadByteArrayEngine>(header, dst) : nullptr;
  // The source argument is null because nothing precedes this engine; e is null too if the buffer
  // could not be created.
  return regist_engine(e, nullptr, dst);
}

}  // namespace cip
