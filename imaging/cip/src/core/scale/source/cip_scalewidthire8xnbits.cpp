/*
 * Creates the pixel-repeating engine whose sample type matches the input's header. It takes the
 * input's source buffer and a new proxy as output, lets the manager create and initiate the engine
 * on them, and passes all three to regist_engine().
 */
#include "core/scale/source/cip_scalewidthire8xnbits.h"

#include "core/scale/source/cip_scalewidthire8xnbitsengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ScaleWidthIRE8xNBits::engine(CIP_Engine* input, uint64_t factor) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleWidthIRE8xNBits::engine()");
    return nullptr;
  }
  // Answered before any buffer is taken, so nothing has to be given back in this case.
  if (factor == 1) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  const CIP_DataType* type = header->data_type();
  uint16_t bits = header->bits_per_sample;
  bool is_unsigned = type == CIP_DataType_u_integer::instance();
  bool is_signed = type == CIP_DataType_s_integer::instance();
  CIP_Engine* e = nullptr;
  // e stays null here, and also when no proxy could be made; both cases still reach
  // regist_engine().
  if ((!is_unsigned && !is_signed) || (bits != 8 && bits != 16)) {
    // The buffers taken above are given back by the registration below.
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleWidthIRE8xNBits::engine()");
  } else if (dst) {
    // The two engine types are unrelated template instances, so one branch is cast to give the
    // conditional a common pointer type.
    if (bits == 8)
      e = is_unsigned ? static_cast<CIP_Engine*>(
                            manager_->create_initiated<CIP_ScaleWidthIRE8xNBitsEngine<uint8_t>>(header, src, dst, factor))
                      : manager_->create_initiated<CIP_ScaleWidthIRE8xNBitsEngine<int8_t>>(header, src, dst, factor);
    else
      e = is_unsigned
              ? static_cast<CIP_Engine*>(
                    manager_->create_initiated<CIP_ScaleWidthIRE8xNBitsEngine<uint16_t>>(header, src, dst, factor))
              : manager_->create_initiated<CIP_ScaleWidthIRE8xNBitsEngine<int16_t>>(header, src, dst, factor);
  }
  return regist_engine(e, src, dst);
}

}  // namespace cip
