#include "core/errordiffusion/cip_errordiffusiontype3.h"

#include "core/errordiffusion/cip_errordiffusionconsttype3engine.h"
#include "core/errordiffusion/cip_errordiffusiontype3engine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ErrorDiffusionType3::engine(CIP_Engine* input) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ErrorDiffusionType3::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  if (header->bits_per_sample != 8 && header->bits_per_sample != 16) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ErrorDiffusionType3::engine()");
    return nullptr;
  }
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = nullptr;
  if (dst) {
    if (header->bits_per_sample == 8)
      e = manager_->create_initiated<CIP_ErrorDiffusionConstType3Engine<unsigned char>>(header, src, dst);
    else
      e = manager_->create_initiated<CIP_ErrorDiffusionConstType3Engine<unsigned short>>(header, src, dst);
  }
  return regist_engine(e, src, dst);
}

CIP_Engine* CIP_ErrorDiffusionType3::engine(CIP_Engine* input, const CIP_Vector<unsigned char>& weights) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ErrorDiffusionType3::engine()");
    return nullptr;
  }
  if (weights.size() < 9) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ErrorDiffusionType3::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  if (header->bits_per_sample != 8 && header->bits_per_sample != 16) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ErrorDiffusionType3::engine()");
    return nullptr;
  }
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = nullptr;
  if (dst) {
    if (header->bits_per_sample == 8)
      e = manager_->create_initiated<CIP_ErrorDiffusionType3Engine<unsigned char>>(header, src, dst, weights);
    else
      e = manager_->create_initiated<CIP_ErrorDiffusionType3Engine<unsigned short>>(header, src, dst, weights);
  }
  return regist_engine(e, src, dst);
}

}  // namespace cip
