/*
 * Chooses how a pipeline ends in caller memory. A raw image with the default callback goes to
 * CIP_WriteRawByteArray; coded data or a caller's callback gets a CIP_WriteMemoryEngine, which can
 * move from buffer to buffer.
 */
#include "core/memory/cip_writememory.h"

#include "core/memory/cip_writememoryengine.h"
#include "core/memory/cip_writerawbytearray.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

bool no_more_buffers(CIP_WriteMemoryCallbackInfo*) { return false; }

}  // namespace

CIP_WriteMemoryCallback CIP_WriteMemory::default_function() { return &no_more_buffers; }

void CIP_WriteMemory::default_callback(CallbackInfo& callback) {
  callback.function = &no_more_buffers;
  callback.user = 0;
}

// Compares function addresses only; the user value plays no part.
bool CIP_WriteMemory::is_default_callback(const CallbackInfo& callback) {
  return callback.function == &no_more_buffers;
}

CIP_Engine* CIP_WriteMemory::engine(CIP_Engine* input, uint8_t* data, uint64_t size, uint64_t* counter) {
  return engine(input, data, size, counter, &no_more_buffers, 0);
}

CIP_Engine* CIP_WriteMemory::engine(CIP_Engine* input, uint8_t* data, uint64_t size, uint64_t* counter,
                                    CIP_WriteMemoryCallback callback, uintptr_t user) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_WriteMemory::engine()");
    return nullptr;
  }
  // Coded data stays with the general engine even under the default callback. When its buffer runs
  // out, that callback answers false and the engine reports an I/O error.
  if (callback == &no_more_buffers && header->is_raw())
    return CIP_WriteRawByteArray(manager_).engine(input, data, size, counter);
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_Engine* e = manager_->create_initiated<CIP_WriteMemoryEngine>(header, src, data, size, counter, callback, user);
  // The destination is null, as the data leaves the pipeline here.
  return regist_engine(e, src, nullptr);
}

}  // namespace cip
