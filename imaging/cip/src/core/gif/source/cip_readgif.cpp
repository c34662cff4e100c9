/*
 * Turns a loaded GIF description into an engine that writes raw rows through a destination proxy.
 * The storage-only form loads the description first, which also leaves the storage where the
 * engine has to start reading.
 */
#include "core/gif/source/cip_readgif.h"

#include "core/gif/source/cip_gifinfo.h"
#include "core/gif/source/cip_readgifengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ReadGIF::engine(CIP_InputStorage* storage, const CIP_GIFInfo& info) {
  if (!storage || storage->is_null() || !info.loaded() || !info.header().is_valid()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadGIF::engine()");
    return nullptr;
  }
  CIP_Header header(manager_);
  // The engine's header is a copy marked raw, as its rows come out decoded; info goes along
  // unchanged because the engine checks it for LZW.
  if (!(header = info.header()) || !header.encode_type(CIP_EncodeType_raw::instance())) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_ReadGIFEngine>(storage, &header, dst, info) : nullptr;
  return regist_engine(e, nullptr, dst);
}

CIP_Engine* CIP_ReadGIF::engine(CIP_InputStorage* storage) {
  CIP_GIFInfo info(manager_);
  if (!info.load(storage)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_FORMAT, "CIP_ReadGIF::::engine()");
    return nullptr;
  }
  return engine(storage, info);
}

}  // namespace cip
