/*
 * Builds the reading chain for the container: an engine that delivers the stored data, then a
 * byte-order engine if the data is a big-endian run-length stream. The overload without an info
 * loads one first, which also moves the storage to the data where reading starts.
 */
#include "core/internal/source/cip_readinternal.h"

#include "core/internal/source/cip_convertendiantzrl.h"
#include "core/internal/source/cip_internalinfo.h"
#include "core/internal/source/cip_readinternalengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ReadInternal::engine(CIP_InputStorage* storage, const CIP_InternalInfo& info) {
  if (!info.loaded() || !info.header().is_valid()) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadInternal::engine()", 66);
    return nullptr;
  }
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_ReadInternalEngine>(storage, dst, info) : nullptr;
  e = regist_engine(e, nullptr, dst);
  // A null engine needs no test here, because the converter answers it with an argument report and
  // null.
  return CIP_ConvertEndianTZRL(manager_).engine(e);
}

CIP_Engine* CIP_ReadInternal::engine(CIP_InputStorage* storage) {
  CIP_InternalInfo info(manager_);
  if (!info.load(storage)) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_FORMAT, "CIP_ReadInternal::engine()", 49);
    return nullptr;
  }
  return engine(storage, info);
}

}  // namespace cip
