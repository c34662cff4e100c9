/*
 * Creates the engine that widens 1-bit samples to 8 or 16 bits. The requested type and depth
 * select the sample type T, and make() passes the arguments on to the engine's initiate(), which
 * checks the source format and the range of the two values. An input that already has the
 * requested format is handed back unchanged.
 */
#include "core/convert1to8xnbits/cip_convert1to8xnbits.h"

#include "core/convert1to8xnbits/cip_convert1to8xnbitsengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

template <class T>
CIP_Engine* make(CIP_Manager* manager, const CIP_Header* header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                 const CIP_DataType* type, uint16_t bits, int32_t value0, int32_t value1) {
  return manager->create_initiated<CIP_Convert1To8xNBitsEngine<T>>(header, src, dst, type, bits, value0, value1);
}

}  // namespace

CIP_Engine* CIP_Convert1To8xNBits::engine(CIP_Engine* input, const CIP_DataType* type, uint16_t bits, int32_t value0,
                                          int32_t value1) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Convert1To8xNBits::engine()");
    return nullptr;
  }
  const CIP_Header* header = input->header();
  // value0 and value1 are not applied on this path: a raw unsigned 8-bit input without a palette,
  // asked for unsigned 8 bits, comes back as it is.
  if (type == header->data_type() && bits == header->bits_per_sample && header->is_raw() && header->palette().empty())
    return input;
  const bool u = type == CIP_DataType_u_integer::instance();
  if ((!u && type != CIP_DataType_s_integer::instance()) || (bits != 8 && bits != 16)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Convert1To8xNBits::engine()");
    return nullptr;
  }
  CIP_SrcBuffer* src = input->src_buffer();
  if (!src) return nullptr;
  CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
  CIP_Engine* e = nullptr;
  if (dst) {
    // T carries both width and sign and has to match bits and type; initiate() compares only the
    // width, so the sign is settled by this choice.
    if (bits == 8)
      e = u ? make<unsigned char>(manager_, header, src, dst, type, bits, value0, value1)
            : make<signed char>(manager_, header, src, dst, type, bits, value0, value1);
    else
      e = u ? make<unsigned short>(manager_, header, src, dst, type, bits, value0, value1)
            : make<short>(manager_, header, src, dst, type, bits, value0, value1);
  }
  // Also reached with a null engine, when the output buffer or the engine could not be set up.
  return regist_engine(e, src, dst);
}

}  // namespace cip
