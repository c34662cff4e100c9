/*
 * Builds the decode engine for a JPEG storage. The overload without an info loads one first, which
 * leaves the storage where the header read stopped, as the other overload needs it.
 */
#include "core/jpeg/source/cip_readjpeg.h"

#include "core/jpeg/source/cip_decodejpegengine.h"
#include "core/jpeg/source/cip_jpeginfo.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ReadJPEG::engine(CIP_InputStorage* storage, const CIP_JPEGInfo& info, int32_t scale) {
  if (!info.loaded() || !info.header().is_valid() || !storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadJPEG::engine()");
    return nullptr;
  }
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  // The false keeps all components. Without a destination buffer no engine is made, and
  // regist_engine() gets null for both.
  CIP_Engine* e =
      dst ? manager_->create_initiated<CIP_DecodeJPEGEngine>(storage, info, dst, scale, false) : nullptr;
  return regist_engine(e, nullptr, dst);
}

CIP_Engine* CIP_ReadJPEG::engine(CIP_InputStorage* storage, int32_t scale) {
  CIP_JPEGInfo info(manager_);
  if (!info.load(storage)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_FORMAT, "CIP_ReadJPEG::engine()");
    return nullptr;
  }
  return engine(storage, info, scale);
}

}  // namespace cip
