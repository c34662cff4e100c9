/*
 * Builds the write engine that drains an input engine into a storage. It takes the input's source
 * buffer and header, and registers the new engine with that source but no output buffer, since the
 * bytes leave through the storage. A null input is reported here; a missing source buffer just
 * returns null.
 */
#include "core/storage/cip_writestorage.h"

#include "core/storage/cip_writestorageengine.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_WriteStorage::engine(CIP_Engine* input, CIP_OutputStorage* storage, int64_t offset,
                                     int64_t trailing_zeros, int64_t line_skip, int byte_order) {
  if (!input) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_WriteStorage::engine()");
    return nullptr;
  }
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_Engine* e = manager_->create_initiated<CIP_WriteStorageEngine>(input->header(), src, storage, offset,
                                                                      trailing_zeros, line_skip, byte_order);
  return regist_engine(e, src, nullptr);
}

}  // namespace cip
