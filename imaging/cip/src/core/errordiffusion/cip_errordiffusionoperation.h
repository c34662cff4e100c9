// What the three kernel operations share: the input checks and the choice of
// the 8- or 16-bit engine.
#pragma once
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"
#include "framework/engine/cip_enginecreator.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// Derived operations call check_weights, if they take weights, and then build, which turns an
// input engine into a registered halftoning engine. Failures come back as null.
class CIP_ErrorDiffusionOperation : public CIP_EngineCreator {
 public:
  explicit CIP_ErrorDiffusionOperation(CIP_Manager* manager) : CIP_EngineCreator(manager) {}

 protected:
  // Caller weights must hold at least count values.
  bool check_weights(CIP_Engine* input, const CIP_Vector<unsigned char>& weights, size_t count, const char* where) {
    // A missing input or header passes here, so that build reports it once.
    if (input && input->header() && weights.size() < count) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, where);
      return false;
    }
    return true;
  }

  // Engine is named without its sample type, which build picks from the header; args is empty for
  // built-in weights or holds the caller's.
  template <template <class> class Engine, class... A>
  CIP_Engine* build(CIP_Engine* input, const char* where, A&&... args) {
    if (!input || !input->header()) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, where);
      return nullptr;
    }
    const CIP_Header* header = input->header();
    // Refusing other depths here lets the else branch below stand for 16 bits.
    if (header->bits_per_sample != 8 && header->bits_per_sample != 16) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, where);
      return nullptr;
    }
    CIP_SrcBuffer* src = input->src_buffer();
    if (!src) return nullptr;
    CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
    CIP_Engine* e = nullptr;
    if (dst) {
      if (header->bits_per_sample == 8)
        e = manager_->create_initiated<Engine<unsigned char>>(header, src, dst, std::forward<A>(args)...);
      else
        e = manager_->create_initiated<Engine<unsigned short>>(header, src, dst, std::forward<A>(args)...);
    }
    // Reached even when dst or e is null, so the outcome of a failed creation is left to
    // regist_engine.
    return regist_engine(e, src, dst);
  }
};

}  // namespace cip
