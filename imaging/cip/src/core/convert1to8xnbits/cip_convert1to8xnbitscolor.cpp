/*
 * Creates the engine that paints a 1-bit image in two colours. The channel count of the colour
 * type and the requested depth choose one of four engine instantiations. These two are checked
 * before a buffer is requested, while the source format and the colour values are checked later,
 * in the engine's initiate().
 */
#include "core/convert1to8xnbits/cip_convert1to8xnbitscolor.h"

#include "core/convert1to8xnbits/cip_convert1to8xnbitscolorengine.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

template <int N, class T>
CIP_Engine* make(CIP_Manager* manager, const CIP_Header* header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                 const CIP_ColorType* type, const CIP_Vector<unsigned int>& color0,
                 const CIP_Vector<unsigned int>& color1) {
  return manager->create_initiated<CIP_Convert1To8xNBitsColorEngine<N, T>>(header, src, dst, type, color0, color1);
}

}  // namespace

CIP_Engine* CIP_Convert1To8xNBitsColor::engine(CIP_Engine* input, uint16_t bits, const CIP_ColorType* color_type,
                                               const CIP_Vector<unsigned int>& color0,
                                               const CIP_Vector<unsigned int>& color1) {
  static const char* const kWhere = "CIP_Convert1To8xNBitsColor::engine()";
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header || !color_type) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere, 47);
    return nullptr;
  }
  const uint16_t channels = color_type->channels();
  // Doubles as the error flag: 0 means that channels and depth are accepted. At most one of the
  // three tests below can match, and each reports its own number.
  int line = 0;
  if (channels == 3 && bits != 8 && bits != 16) line = 82;
  if (channels == 4 && bits != 8 && bits != 16) line = 110;
  if (channels != 3 && channels != 4) line = 115;
  if (line) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere, line);
    return nullptr;
  }
  CIP_SrcBuffer* src = input->src_buffer();
  // Each step depends on the one before: without src no dst is created, and without dst no engine.
  // regist_engine() below is called in these cases too, with null for what is absent.
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = nullptr;
  if (dst) {
    // bits can only be 8 or 16 here, so the else branch of each choice means unsigned short.
    if (channels == 3)
      e = bits == 8 ? make<3, unsigned char>(manager_, header, src, dst, color_type, color0, color1)
                    : make<3, unsigned short>(manager_, header, src, dst, color_type, color0, color1);
    else
      e = bits == 8 ? make<4, unsigned char>(manager_, header, src, dst, color_type, color0, color1)
                    : make<4, unsigned short>(manager_, header, src, dst, color_type, color0, color1);
  }
  return regist_engine(e, src, dst);
}

}  // namespace cip
