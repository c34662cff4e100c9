/*
 * Answers the calls that a following engine would make on this one: each reports an error state
 * and returns a failure value, since a sink has nothing to hand on. The engines that do take a
 * storage check and attach it in initiate(), and the write engine then adds its source buffer
 * through its second base.
 */
#include "framework/engine/cip_nooutputengine.h"

#include "framework/io/cip_outputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_NoOutputEngine::skip() {
  CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_NoOutputEngine::skip()");
  return false;
}

const CIP_Header* CIP_NoOutputEngine::header() const {
  CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_NoOutputEngine::header()");
  return nullptr;
}

CIP_SrcBuffer* CIP_NoOutputEngine::src_buffer() {
  CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_NoOutputEngine::src_buffer()");
  return nullptr;
}

CIP_Vector<CIP_Engine*> CIP_NoOutputEngine::branch(uint64_t) {
  CIP_REPORT(manager_, CIP_STATUS_ERROR_STATE, "CIP_NoOutputEngine::branch()");
  return CIP_Vector<CIP_Engine*>(manager_);
}

bool CIP_StorageOutputEngine::initiate(CIP_OutputStorage* storage) {
  if (!no_error()) return false;
  // A storage object may exist and still have nothing behind it, so is_null() is asked as well as
  // the pointer.
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_StorageOutputEngine::initiate()");
    return false;
  }
  storage_ = storage;
  return depend(storage);
}

bool CIP_WriteEngine::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_OutputStorage* storage) {
  // The storage goes first: if it is refused, the input side is not initiated at all.
  if (!CIP_StorageOutputEngine::initiate(storage)) return false;
  return CIP_BufferInputEngine::initiate(src_header, src_buffer);
}

}  // namespace cip
