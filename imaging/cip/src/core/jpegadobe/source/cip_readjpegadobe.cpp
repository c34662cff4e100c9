/*
 * Decodes an Adobe JPEG through CIP_ReadJPEG and adds the engines its colours need. One and three
 * samples end after the decode engine, with a header rewrite if the colour types differ; four
 * samples go on to YCbCr when the transform is not 0, or through an inverting table to CMYK when
 * it is 0.
 */
#include "core/jpegadobe/source/cip_readjpegadobe.h"

#include "core/jpegadobe/source/cip_convertyccktoycbcr.h"
#include "core/jpegadobe/source/cip_jpegadobeinfo.h"
#include "core/lut/cip_lut.h"
#include "core/operation/cip_rewriteheader.h"
#include "framework/engine/cip_engine.h"

namespace cip {

CIP_Engine* CIP_ReadJPEGAdobe::engine(CIP_InputStorage* storage, int32_t scale) {
  CIP_JPEGAdobeInfo info(manager_);
  if (!info.load(storage)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_FORMAT, "CIP_ReadJPEGAdobe::engine()");
    return nullptr;
  }
  return engine(storage, info, scale);
}

CIP_Engine* CIP_ReadJPEGAdobe::engine(CIP_InputStorage* storage, const CIP_JPEGAdobeInfo& info, int32_t scale) {
  if (!info.loaded() || !info.header().is_valid()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadJPEGAdobe::engine()");
    return nullptr;
  }
  const uint16_t n = info.samples_per_pixel;
  const CIP_ColorType* c = info.color_type();
  // load() leaves the codec's colour type for other sample counts, so a stream of two components
  // is turned away here.
  const bool accepted = info.bits_per_sample == 8 &&
                        ((n == 1 && c == CIP_ColorType_gray::instance()) ||
                         (n == 3 && c == CIP_ColorType_s_rgb::instance()) ||
                         (n == 3 && c == CIP_ColorType_ycbcr::instance()) ||
                         (n == 4 && c == CIP_ColorType_unknown::instance()));
  if (!accepted) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_ReadJPEGAdobe::engine()");
    return nullptr;
  }
  CIP_Engine* e = CIP_ReadJPEG::engine(storage, static_cast<const CIP_JPEGInfo&>(info), scale);
  if (!e) return nullptr;
  // The codec may name another colour type than load() took from the Adobe transform; c wins, set
  // in a copy of the header.
  if (e->header()->color_type() != c) {
    CIP_Header header(manager_);
    if (!(header = *e->header()) || !header.color_type(c)) return nullptr;
    e = CIP_RewriteHeader(manager_).engine(e, &header);
    if (!e) return nullptr;
  }
  if (n != 4) return e;
  // Four samples with any transform but 0 count as YCCK, so 1 is treated like 2.
  if (info.transform != 0) return CIP_ConvertYCCKToYCbCr(manager_).engine(e);
  // Adobe stores CMYK inverted: every sample becomes 255 minus itself.
  CIP_LutData lut(manager_);
  lut.bits = 8;
  lut.channels = 4;
  lut.entries = 256;
  auto* table = static_cast<uint8_t*>(manager_->allocate(1024));
  if (!table) return nullptr;
  // Four runs of 256, one per channel: index 300 is value 44 (300 & 255) of the second run and
  // becomes 211.
  for (uint32_t i = 0; i < 1024; ++i) table[i] = static_cast<uint8_t>(255 - (i & 255));
  const bool ok = lut.value(table, 1024);
  manager_->deallocate(table);
  if (!ok) return nullptr;
  return CIP_Lut(manager_).engine(e, &lut, CIP_ColorType_cmyk::instance());
}

}  // namespace cip
