/*
 * Picks the engine that turns a source engine's output into MMR data, going by the encode type in
 * the source's header. The new engine reads the source's own buffer and writes to a fresh proxy
 * buffer.
 */
#include "core/ccitt/cip_encodemmr.h"

#include "core/ccitt/cip_encodemmrengine.h"
#include "core/ccitt/cip_encodetzrletommrengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_EncodeMMR::engine(CIP_Engine* source) {
  if (!source || !source->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_EncodeMMR::engine()");
    return nullptr;
  }
  const CIP_Header* header = source->header();
  // Data that is already MMR needs no engine, so the source itself is returned.
  if (header->encode_type() == CIP_EncodeType_mmr::instance()) return source;
  const bool raw = header->encode_type() == CIP_EncodeType_raw::instance();
  if (!raw && header->encode_type() != CIP_EncodeType_tz_rle::instance()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_EncodeMMR::engine()");
    return nullptr;
  }
  CIP_SrcBuffer* src = source->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  const CIP_CCITTMMROption* option = &option_;
  CIP_Engine* e = nullptr;
  if (dst && raw)
    e = manager_->create_initiated<CIP_EncodeMMREngine>(header, src, dst, option);
  else if (dst)
    e = manager_->create_initiated<CIP_EncodeTZRLEToMMREngine>(header, src, dst, option);
  // e is still null here when there is no proxy buffer or no engine could be created, so
  // regist_engine() is called for failures too.
  return regist_engine(e, src, dst);
}

}  // namespace cip
