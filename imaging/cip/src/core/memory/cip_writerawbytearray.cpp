/*
 * Connects a CIP_WriteRawByteArrayEngine to the input's source buffer, so that the image ends in
 * the caller's array.
 */
#include "core/memory/cip_writerawbytearray.h"

#include "core/memory/cip_writerawbytearrayengine.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_WriteRawByteArray::engine(CIP_Engine* input, uint8_t* data, uint64_t size, uint64_t* counter) {
  if (!input) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_WriteRawByteArray::engine()");
    return nullptr;
  }
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  // The checks for a raw header, a non-null array and a non-zero size happen in the engine's
  // initiate(), not here.
  CIP_Engine* e = manager_->create_initiated<CIP_WriteRawByteArrayEngine>(input->header(), src, data, size, counter);
  return regist_engine(e, src, nullptr);
}

}  // namespace cip
