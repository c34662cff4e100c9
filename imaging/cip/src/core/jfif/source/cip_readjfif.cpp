/*
 * Opens a JFIF stream by checking that it is 8-bit gray or YCbCr and passing it to the JPEG
 * reader. The overload without an info loads one and delegates to the other, which tests the
 * loaded mark, then the kind, then the header; that order decides which status a caller sees.
 */
#include "core/jfif/source/cip_readjfif.h"

#include "core/jfif/source/cip_jfifinfo.h"

namespace cip {

CIP_Engine* CIP_ReadJFIF::engine(CIP_InputStorage* storage, int32_t scale) {
  CIP_JFIFInfo info(manager_);
  if (!info.load(storage)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_FORMAT, "CIP_ReadJFIF::engine()");
    return nullptr;
  }
  return engine(storage, info, scale);
}

CIP_Engine* CIP_ReadJFIF::engine(CIP_InputStorage* storage, const CIP_JFIFInfo& info, int32_t scale) {
  if (!info.loaded()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadJFIF::engine()");
    return nullptr;
  }
  // A kind outside gray and YCbCr (four channels named gray) is refused as
  // such before the header's own consistency is looked at.
  const bool gray = info.samples_per_pixel == 1 && info.color_type() == CIP_ColorType_gray::instance();
  const bool ycbcr = info.samples_per_pixel == 3 && info.color_type() == CIP_ColorType_ycbcr::instance();
  // Channel count and colour type must agree, so one channel named YCbCr is refused as well.
  if (info.bits_per_sample != 8 || !(gray || ycbcr)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_ReadJFIF::initiate()");
    return nullptr;
  }
  if (!info.header().is_valid()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadJFIF::engine()");
    return nullptr;
  }
  // The qualified name calls the base version directly, without virtual dispatch.
  return CIP_ReadJPEG::engine(storage, static_cast<const CIP_JPEGInfo&>(info), scale);
}

}  // namespace cip
