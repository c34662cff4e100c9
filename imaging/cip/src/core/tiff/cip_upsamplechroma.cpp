/*
 * Places an upsampling engine behind an engine that delivers chroma-subsampled units. The input is
 * wrapped as a storage, from which the new engine takes its bytes, and a buffer proxy receives the
 * rows. The type selects the engine class, and the result goes through regist_engine() before it
 * is returned.
 */
#include "core/tiff/cip_upsamplechroma.h"

#include "core/tiff/cip_upsamplechroma411engine.h"
#include "core/tiff/cip_upsamplechroma420engine.h"
#include "core/tiff/cip_upsamplechroma422engine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "core/storage/cip_dstengineinputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// The engines take the same arguments to initiate, so a case needs to name only its class.
template <class Engine>
CIP_Engine* make(CIP_Manager* manager, CIP_InputStorage* storage, const CIP_Header* header, CIP_DstBuffer* dst) {
  return manager->create_initiated<Engine>(storage, header, dst);
}

}  // namespace

CIP_Engine* CIP_UpsampleChroma::engine(CIP_Engine* input, int32_t type) {
  if (!input) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_UpsampleChroma::engine()");
    return nullptr;
  }
  // This comes before the header check, so an input without a header still passes through
  // unchanged.
  if (type == 0) return input;
  if (!input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_UpsampleChroma::engine()");
    return nullptr;
  }
  auto* storage = manager_->create_initiated<CIP_DstEngineInputStorage>(input);
  if (!storage) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = nullptr;
  if (dst) {
    switch (type) {
      case 1:
        e = make<CIP_UpsampleChroma422Engine>(manager_, storage, input->header(), dst);
        break;
      case 2:
        e = make<CIP_UpsampleChroma420Engine>(manager_, storage, input->header(), dst);
        break;
      case 3:
        e = make<CIP_UpsampleChroma411Engine>(manager_, storage, input->header(), dst);
        break;
      default:
        CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_UpsampleChroma::create_engine()");
        break;
    }
  }
  // Also reached with e null, after an unknown type or a failed creation, so that the storage is
  // let go on those paths too.
  CIP_Engine* registered = regist_engine(e, nullptr, dst);
  // The engine depends on the storage and keeps it until it ends.
  storage->destroy();
  return registered;
}

}  // namespace cip
