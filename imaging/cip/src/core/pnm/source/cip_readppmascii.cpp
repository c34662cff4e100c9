/*
 * Builds the engine for text gray and RGB samples, with a buffer proxy as its destination, once
 * the info and storage have been checked.
 */
#include "core/pnm/source/cip_readppmascii.h"

#include "core/pnm/source/cip_pnminfo.h"
#include "core/pnm/source/cip_readppmasciiengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ReadPPMAscii::engine(CIP_InputStorage* storage, const CIP_PNMInfo& info) {
  if (!info.is_valid() || !storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadPPMAscii::engine()");
    return nullptr;
  }
  const char t = info.type();
  // is_valid() also accepts bitmaps and binary files, so the type needs its own check.
  if (!(t == '2' || t == '3')) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ReadPPMAscii::engine()");
    return nullptr;
  }
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  // Without a proxy no engine is created, and regist_engine() gets null for both.
  CIP_Engine* e = dst ? manager_->create_initiated<CIP_ReadPPMAsciiEngine>(storage, dst, info) : nullptr;
  return regist_engine(e, nullptr, dst);
}

}  // namespace cip
