/*
 * Runs a point converter over each line of a three-channel image. initiate() validates the source
 * header, keeps a counted reference to the converter and caches the pixel layout, then describes
 * the output in header_ and sizes the destination block from it. process_line() relies on those
 * cached values and makes no checks of its own, so it may run only after initiate() has returned
 * true.
 */
#pragma once
#include <cstring>

#include "core/colorspace/cip_cspointconverter.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/container/cip_countedptr.h"
#include "framework/engine/cip_processengine.h"

namespace cip {

// Converts every pixel with a point converter over samples of T (8 or 16 bits).
template <class T>
class CIP_ColorSpaceConverterPtoPEngine : public CIP_ProcessLineToLineEngine {
 public:
  typedef CIP_CountedPtr<CIP_CsPointConverter<T>> Converter;
  explicit CIP_ColorSpaceConverterPtoPEngine(CIP_Manager* manager) : CIP_ProcessLineToLineEngine(manager) {}
  // Drops the engine's reference to the converter.
  ~CIP_ColorSpaceConverterPtoPEngine() override { converter_.release(); }
  using CIP_ProcessLineToLineEngine::initiate;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  // converter is a reference of the caller's, let go when this returns.
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        Converter converter, const CIP_ColorType* target);

 private:
  // Samples per pixel read and written. initiate() lets only 3 through for both, which keeps them
  // within the four-element arrays of process_line().
  uint16_t in_samples_ = 0;
  uint16_t out_channels_ = 0;
  uint64_t width_ = 0;
  Converter converter_;
};

template <class T>
bool CIP_ColorSpaceConverterPtoPEngine<T>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                                    CIP_DstBuffer* dst_buffer, Converter converter,
                                                    const CIP_ColorType* target) {
  static constexpr const char* kWhere = "CIP_ColorSpaceConverterPtoPEngine::initiate()";
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, kWhere);
    return false;
  }
  // The base class is initiated first; the checks and the changes to header_ below build on its
  // success.
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  const CIP_DataType* type = src_header->data_type();
  // The HSL converters read and write three samples a pixel.
  if (!src_header->palette().empty() || src_header->bits_per_sample != sizeof(T) * 8 ||
      (type != CIP_DataType_u_integer::instance() && type != CIP_DataType_floating::instance()) ||
      src_header->samples_per_pixel != 3) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere);
    return false;
  }
  // An empty converter has to be refused here, because process_line() calls through the pointer
  // without testing it.
  if (!converter || !target || target->channels() != 3) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return false;
  }
  in_samples_ = src_header->samples_per_pixel;
  out_channels_ = target->channels();
  width_ = src_header->width;
  converter_ = converter;
  header_.samples_per_pixel = out_channels_;
  if (!header_.color_type(target)) return false;
  // line_bytes() is read only after the sample count and colour type are in place, so the block
  // size is that of the converted line.
  return dst_buffer->block_bytes(header_.line_bytes());
}

// Each pixel is copied to an aligned array, converted and copied out, which avoids dereferencing a
// misaligned T pointer. With 16-bit samples both pointers advance 6 bytes per pixel.
template <class T>
bool CIP_ColorSpaceConverterPtoPEngine<T>::process_line(const uint8_t* input, uint8_t* output) {
  const CIP_CsPointConverter<T>* c = converter_.get();
  T src[4], dst[4];
  for (uint64_t x = 0; x < width_; ++x) {
    // Lines may sit at any byte offset.
    memcpy(src, input, sizeof(T) * in_samples_);
    c->convert(src, dst);
    memcpy(output, dst, sizeof(T) * out_channels_);
    input += sizeof(T) * in_samples_;
    output += sizeof(T) * out_channels_;
  }
  return true;
}

}  // namespace cip
