/*
 * Builds the engine that converts between s_rgb and hsl one pixel at a time. engine() obtains the
 * source buffer and a destination proxy, the sample depth selects the instance of make(), and
 * make() pairs a point converter with the engine that will run it. Whatever comes out, even null,
 * leaves through regist_engine() together with both buffers.
 */
#include "core/colorspace/cip_colorspaceconverterptop.h"

#include "core/colorspace/cip_colorspaceconverterptopengine.h"
#include "core/colorspace/cip_cspointconvertersint.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"

namespace cip {

namespace {

// The direction is chosen from the header's colour type and the target. T must match the sample
// depth, which the engine's initiate() checks again.
template <class T>
CIP_Engine* make(CIP_Manager* m, const CIP_Header* header, CIP_SrcBuffer* src, CIP_DstBuffer* dst,
                 const CIP_ColorType* target) {
  const CIP_ColorType* rgb = CIP_ColorType_s_rgb::instance();
  const CIP_ColorType* hsl = CIP_ColorType_hsl::instance();
  CIP_CsPointConverter<T>* converter = nullptr;
  if (header->color_type() == rgb && target == hsl)
    converter = m->create<Rgb2hslINT<T, double>>();
  else if (header->color_type() == hsl && target == rgb)
    converter = m->create<Hsl2rgbINT<T, double>>();
  if (!converter) return nullptr;
  // The operation's own reference goes when this returns.
  typename CIP_ColorSpaceConverterPtoPEngine<T>::Converter shared(converter);
  if (!shared) return nullptr;
  return m->create_initiated<CIP_ColorSpaceConverterPtoPEngine<T>>(header, src, dst, shared, target);
}

}  // namespace

CIP_Engine* CIP_ColorSpaceConverterPtoP::engine(CIP_Engine* input, const CIP_ColorType* target) {
  static constexpr const char* kWhere = "CIP_ColorSpaceConverterPtoP::engine()";
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return nullptr;
  }
  const CIP_Header* header = input->header();
  // This comes before the depth check, so an image already in the target type is returned at any
  // depth.
  if (header->color_type() == target) return input;
  CIP_SrcBuffer* src = input->src_buffer();
  CIP_DstBuffer* dst = src ? manager_->create_dst_buffer_proxy() : nullptr;
  CIP_Engine* e = nullptr;
  // Without a source buffer no proxy is made, and without a proxy no engine is tried; e then stays
  // null.
  if (dst) {
    if (header->bits_per_sample == 8)
      e = make<uint8_t>(manager_, header, src, dst, target);
    else if (header->bits_per_sample == 16)
      e = make<uint16_t>(manager_, header, src, dst, target);
    else
      CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere);
  }
  return regist_engine(e, src, dst);
}

}  // namespace cip
