/*
 * Builds the engine that merges inputs of whole-byte samples, with a template instance chosen by
 * sample type. engine collects a header and a source buffer per input and creates the destination
 * proxy, make_engine maps depth and data type to a C++ type, and create instantiates and initiates
 * the engine for it. A combination without an engine comes back as null and still goes through the
 * registration at the end.
 */
#include "core/channel/cip_mergechannel8xnbits.h"

#include "core/channel/cip_mergechannel8xnbitsengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

template <class T>
CIP_Engine* create(CIP_Manager* manager, const CIP_Vector<const CIP_Header*>& headers,
                   const CIP_Vector<CIP_SrcBuffer*>& srcs, CIP_DstBuffer* dst, const CIP_ColorType* color_type) {
  return manager->create_initiated<CIP_MergeChannel8xNbitsEngine<T>>(headers, srcs, dst, color_type);
}

}  // namespace

// The sample type follows the last input; its initiate checks that all agree.
CIP_Engine* CIP_MergeChannel8xNbits::make_engine(const CIP_Vector<const CIP_Header*>& headers,
                                                 const CIP_Vector<CIP_SrcBuffer*>& srcs, CIP_DstBuffer* dst,
                                                 const CIP_ColorType* color_type) {
  // An empty list gives depth 0 and a null type here instead of a call to back() on an empty
  // vector.
  const CIP_Header* last = headers.empty() ? nullptr : headers.back();
  const uint16_t bits = last ? last->bits_per_sample : 0;
  const CIP_DataType* type = last ? last->data_type() : nullptr;
  const bool u = type == CIP_DataType_u_integer::instance();
  const bool s = type == CIP_DataType_s_integer::instance();
  // Depth is matched first, then the data type: 16 bits with the signed integer type gives the
  // short engine, while 16 bits with the floating type gives null.
  switch (bits) {
    case 8:
      if (u) return create<unsigned char>(manager_, headers, srcs, dst, color_type);
      if (s) return create<char>(manager_, headers, srcs, dst, color_type);
      return nullptr;
    case 16:
      if (u) return create<unsigned short>(manager_, headers, srcs, dst, color_type);
      if (s) return create<short>(manager_, headers, srcs, dst, color_type);
      return nullptr;
    case 32:
      if (u) return create<unsigned int>(manager_, headers, srcs, dst, color_type);
      if (s) return create<int>(manager_, headers, srcs, dst, color_type);
      // Of the depths listed, only 32 bits has a floating variant.
      if (type == CIP_DataType_floating::instance()) return create<float>(manager_, headers, srcs, dst, color_type);
      return nullptr;
    default:
      // Any other depth ends here without a look at the data type, so telling whether the headers
      // suit double is left to the engine's initiate.
      return create<double>(manager_, headers, srcs, dst, color_type);
  }
}

CIP_Engine* CIP_MergeChannel8xNbits::engine(const CIP_Vector<CIP_Engine*>& inputs, const CIP_ColorType* color_type) {
  // This pass comes before any buffer is requested, so a null input can return without cleanup.
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (!inputs[i]) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_MergeChannel8xNbits::engine()");
      return nullptr;
    }
  }
  CIP_Vector<const CIP_Header*> headers(manager_);
  CIP_Vector<CIP_SrcBuffer*> srcs(manager_);
  for (size_t i = 0; i < inputs.size(); ++i) {
    const CIP_Header* header = inputs[i]->header();
    // An input without a header is not asked for a buffer; the null src then takes the same
    // failure path as a refused buffer.
    CIP_SrcBuffer* src = header ? inputs[i]->src_buffer() : nullptr;
    const bool ok = src && headers.push_back(header) && srcs.push_back(src);
    if (!ok) {
      // The current reader is not in srcs unless its append went through.
      if (src && (srcs.empty() || srcs.back() != src)) src->destroy();
      // Destroys the buffers of the earlier inputs, and the current one if its append succeeded.
      // The test above keeps that one from being destroyed twice.
      for (size_t j = 0; j < srcs.size(); ++j) srcs[j]->destroy();
      return nullptr;
    }
  }
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = dst ? make_engine(headers, srcs, dst, color_type) : nullptr;
  // e is null when the proxy or the engine could not be made; srcs and dst are passed on even
  // then, so this function does not destroy them itself.
  return regist_multi_input_engine(e, srcs, dst);
}

}  // namespace cip
