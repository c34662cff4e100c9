/*
 * Picks the nearest-neighbour reduction engine for the input's data type and bit depth and builds
 * it between the input's source buffer and a new destination proxy. Input that already has both
 * sizes is handed back before any buffer is taken.
 */
#include "core/scale/source/cip_scaleshrinknn.h"

#include "core/scale/source/cip_scaleshrinknnengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleShrinkNN::engine(CIP_Engine* input, uint64_t width, uint64_t height) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleShrinkNN::engine()");
    return nullptr;
  }
  if (width == header->width && height == header->height) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  const CIP_DataType* type = header->data_type();
  uint16_t bits = header->bits_per_sample;
  CIP_Engine* e = nullptr;
  // 1-bit samples share the uint8_t instance with 8-bit ones, so that engine has to tell them
  // apart from the header.
  if (type == CIP_DataType_u_integer::instance() && (bits == 1 || bits == 8)) {
    if (dst) e = manager_->create_initiated<CIP_ScaleShrinkNNEngine<uint8_t>>(header, src, dst, width, height);
  } else if (type == CIP_DataType_u_integer::instance() && bits == 16) {
    if (dst) e = manager_->create_initiated<CIP_ScaleShrinkNNEngine<uint16_t>>(header, src, dst, width, height);
  } else if (type == CIP_DataType_s_integer::instance() && bits == 8) {
    if (dst) e = manager_->create_initiated<CIP_ScaleShrinkNNEngine<int8_t>>(header, src, dst, width, height);
  } else if (type == CIP_DataType_s_integer::instance() && bits == 16) {
    if (dst) e = manager_->create_initiated<CIP_ScaleShrinkNNEngine<int16_t>>(header, src, dst, width, height);
  } else {
    // The buffers taken above are given back by the registration below.
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleShrinkNN::engine()");
  }
  // Reached with e null as well, when there is no proxy, the format is unsupported or the engine
  // could not be created; returning earlier would bypass the handover of src and dst.
  return regist_engine(e, src, dst);
}

}  // namespace cip
