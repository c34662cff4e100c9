#include "framework/engine/cip_readengine.h"

#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ReadEngine::initiate(CIP_InputStorage* storage, const CIP_Header* header, CIP_DstBuffer* dst_buffer) {
  if (!CIP_BufferOutputEngine::initiate(header, dst_buffer)) return false;
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadEngine::initiate()");
    return false;
  }
  storage_ = storage;
  // The storage outlives this engine even when its creator gives it up first.
  return depend(storage);
}

}  // namespace cip
