// The common tail of a one-input operation: reader, destination, engine.
#pragma once
#include <utility>

#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"
#include "framework/engine/cip_enginecreator.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// Opens one more reader on input and makes a destination, then lets E initiate between them. input
// is used without a check, so it must not be null.
template <class E, class... A>
CIP_Engine* CIP_EngineCreator::build_engine(CIP_Engine* input, A&&... args) {
  CIP_SrcBuffer* src = input->src_buffer();
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* engine =
      src && dst ? manager_->create_initiated<E>(input->header(), src, dst, std::forward<A>(args)...) : nullptr;
  // If either buffer or the engine is missing, engine is null and regist_engine() destroys what
  // was made.
  return regist_engine(engine, src, dst);
}

}  // namespace cip
