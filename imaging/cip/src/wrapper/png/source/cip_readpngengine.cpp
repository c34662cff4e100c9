/*
 * Prepares PNG decoding from an info object that has already read the header, sharing that
 * object's libpng state.
 */
#include "wrapper/png/source/cip_readpngengine.h"

#include "core/png/source/cip_pnginfo.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_ReadPNGEngine::terminate() {
  internal_.release();
  return CIP_ReadEngine::terminate();
}

// Alpha is already off the sample count, so only 1 or 3 remain.
bool CIP_ReadPNGEngine::check() const {
  return (header_.color_type() == CIP_ColorType_gray::instance() ||
          header_.color_type() == CIP_ColorType_s_rgb::instance()) &&
         header_.data_type() == CIP_DataType_u_integer::instance() &&
         header_.encode_type() == CIP_EncodeType_flate::instance() &&
         (header_.samples_per_pixel == 1 || header_.samples_per_pixel == 3);
}

// The info must have been initiated, as its libpng state continues from there.
bool CIP_ReadPNGEngine::initiate(CIP_InputStorage* storage, CIP_DstBuffer* dst, const CIP_PNGInfo& info) {
  if (!CIP_ReadEngine::initiate(storage, &info.header(), dst)) return false;
  if (!check() || !info.internal()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ReadPNGEngine::initiate()");
    return false;
  }
  // Rows leave libpng decompressed, hence raw. This must follow check(), which requires flate.
  if (!header_.encode_type(CIP_EncodeType_raw::instance())) return false;
  internal_ = info.internal();
  return internal_->set_output_transforms();
}

}  // namespace cip
