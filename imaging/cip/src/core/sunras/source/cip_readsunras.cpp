/*
 * Assembles the reading chain for Sun raster files: parsed info, then a line reader, then, for
 * types 0 and 1, a channel-reversing engine on top. Type 3 is already red first and goes out
 * directly.
 */
#include "core/sunras/source/cip_readsunras.h"

#include "core/channel/cip_reversechannel.h"
#include "core/sunras/source/cip_readsunrasengine.h"
#include "core/sunras/source/cip_sunrasinfo.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// The storage must already stand at the first image line, where load() leaves it, because the line
// reader does not seek.
CIP_Engine* CIP_ReadSunras::engine(CIP_InputStorage* storage, const CIP_SunrasInfo& info) {
  if (!info.loaded() || !info.header().is_valid()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadSunras::engine()");
    return nullptr;
  }
  // CIP_SunrasInfo accepts and describes byte-encoded files, but the line reader copies stored
  // lines as they are, so type 2 is refused here.
  if (info.type() == 2) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ReadSunras::engine()");
    return nullptr;
  }
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_ReadSunrasEngine>(storage, dst, info) : nullptr;
  e = regist_engine(e, nullptr, dst);
  // Old and standard files store colour pixels blue first.
  if (!e || info.type() == 3) return e;
  return CIP_ReverseChannel(manager_).engine(e);
}

CIP_Engine* CIP_ReadSunras::engine(CIP_InputStorage* storage) {
  CIP_SunrasInfo info(manager_);
  // A foreign magic number makes load_format() return false without a report, so the format error
  // is raised here.
  if (!info.load(storage)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_FORMAT, "CIP_ReadSunras::engine()");
    return nullptr;
  }
  return engine(storage, info);
}

}  // namespace cip
