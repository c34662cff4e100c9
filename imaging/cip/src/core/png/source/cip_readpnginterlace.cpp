/*
 * Builds the engine that reads an interlaced PNG into a buffer proxy, and refuses other PNG files.
 */
#include "core/png/source/cip_readpnginterlace.h"

#include "core/png/source/cip_pnginfo.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/manager/cip_manager.h"
#include "wrapper/png/source/cip_readpnginterlaceengine.h"

namespace cip {

CIP_Engine* CIP_ReadPNGInterlace::engine(CIP_InputStorage* storage, const CIP_PNGInfo& info) {
  if (info.interlaced() != 1) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ReadPNGInterlace::engine()");
    return nullptr;
  }
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  // The engine needs the proxy, so it is created second; regist_engine() receives both pointers
  // even when they are null.
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_ReadPNGInterlaceEngine>(storage, dst, info) : nullptr;
  return regist_engine(e, nullptr, dst);
}

}  // namespace cip
