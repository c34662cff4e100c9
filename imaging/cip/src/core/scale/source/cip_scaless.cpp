/*
 * Builds the subsampling engine whose template type fits the input's data type and sample depth.
 * The public method takes the source buffer, creates a proxy for the output and passes both down
 * through the helpers, which create and initiate the engine in one call. Factors, phases and depth
 * are not checked here; the engine's initiate refuses bad ones.
 */
#include "core/scale/source/cip_scaless.h"

#include "core/scale/source/cip_scalessengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// args holds x factor, y factor, x phase and y phase, in the order of the engine's initiate.
template <class T>
CIP_Engine* make(CIP_Manager* manager, const CIP_Header* header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                 const uint64_t (&args)[4]) {
  return manager->create_initiated<CIP_ScaleSSEngine<T>>(header, src, dst, args[0], args[1], args[2], args[3]);
}

// 8 and 16 bits have their own instances; any other depth takes the 32-bit one,
// whose initiate refuses what it does not fit.
template <class T8, class T16, class T32>
CIP_Engine* make_integer(CIP_Manager* manager, const CIP_Header* header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                         const uint64_t (&args)[4]) {
  if (header->bits_per_sample == 8) return make<T8>(manager, header, src, dst, args);
  if (header->bits_per_sample == 16) return make<T16>(manager, header, src, dst, args);
  return make<T32>(manager, header, src, dst, args);
}

}  // namespace

CIP_Engine* CIP_ScaleSS::engine(CIP_Engine* input, uint64_t x_factor, uint64_t y_factor, uint64_t x_phase,
                                uint64_t y_phase) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleSS::engine()");
    return nullptr;
  }
  // Only the full identity returns early; a factor of 1 with a nonzero phase still crops the image
  // and needs an engine.
  if (x_factor == 1 && y_factor == 1 && x_phase == 0 && y_phase == 0) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = nullptr;
  if (dst) {
    const uint64_t args[4] = {x_factor, y_factor, x_phase, y_phase};
    // Types are told apart by comparing instance pointers. What is neither integer type is taken
    // as floating point: 32 bits gives float and any other depth double, whose initiate then
    // refuses all but 64 bits.
    const CIP_DataType* type = header->data_type();
    if (type == CIP_DataType_u_integer::instance())
      e = make_integer<uint8_t, uint16_t, uint32_t>(manager_, header, src, dst, args);
    else if (type == CIP_DataType_s_integer::instance())
      e = make_integer<int8_t, int16_t, int32_t>(manager_, header, src, dst, args);
    else if (header->bits_per_sample == 32)
      e = make<float>(manager_, header, src, dst, args);
    else
      e = make<double>(manager_, header, src, dst, args);
  }
  return regist_engine(e, src, dst);
}

}  // namespace cip
