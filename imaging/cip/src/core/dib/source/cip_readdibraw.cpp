/*
 * Makes the engine that reads raw DIB pixels from storage into a new proxy buffer.
 */
#include "core/dib/source/cip_readdibraw.h"

#include "core/dib/source/cip_dibinfo.h"
#include "core/dib/source/cip_readdibrawengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ReadDIBRaw::engine(CIP_InputStorage* storage, const CIP_DIBInfo& info) {
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_ReadDIBRawEngine>(storage, dst, info) : nullptr;
  // The source is null because the engine reads the storage itself, not another engine's buffer.
  return regist_engine(e, nullptr, dst);
}

}  // namespace cip
