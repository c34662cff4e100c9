/*
 * Builds a CIP_ReadStorageEngine on a fresh output buffer proxy and registers the two together. A
 * null storage is reported here; when the proxy or the engine cannot be created, regist_engine()
 * receives the null engine.
 */
#include "core/storage/cip_readstorage.h"

#include "core/storage/cip_readstorageengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ReadStorage::engine(CIP_InputStorage* storage, const CIP_Header* header, int64_t offset, int64_t gap,
                                    int byte_order) {
  if (!storage) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadStorage::engine()");
    return nullptr;
  }
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e =
      dst ? manager_->create_initiated<CIP_ReadStorageEngine>(storage, header, dst, offset, gap, byte_order, whole_reads_)
          : nullptr;
  return regist_engine(e, nullptr, dst);
}

}  // namespace cip
