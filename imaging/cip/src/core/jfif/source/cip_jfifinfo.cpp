/*
 * Accepts a JPEG stream as JFIF if it has a JFIF segment and 8-bit samples, and takes the
 * resolution from the segment's densities. The JPEG base parses first, since update reads what
 * that parse stored. A refusal after the parse clears the loaded mark and seeks back to the start.
 */
#include "core/jfif/source/cip_jfifinfo.h"

#include "framework/io/cip_inputstorage.h"

namespace cip {

bool CIP_JFIFInfo::load(CIP_InputStorage* storage) {
  loaded_ = 0;
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_JFIFInfo::load()");
    return false;
  }
  const int64_t start = storage->position();
  if (!CIP_JPEGInfo::load(storage, nullptr, nullptr, 0)) return false;
  if (!update() || bits_per_sample != 8) {
    storage->seek(start);
    loaded_ = 0;
    return false;
  }
  // Four channels are named gray too; CIP_ReadJFIF refuses that pairing.
  color_type(samples_per_pixel == 3 ? CIP_ColorType_ycbcr::instance() : CIP_ColorType_gray::instance());
  loaded_ = 1;
  return true;
}

bool CIP_JFIFInfo::update() {
  const CIP_JPEGInfoInternal* in = internal().get();
  if (!in || !in->has_jfif_segment()) return false;
  const int32_t x = in->x_density(), y = in->y_density();
  // A zero density only warns; the values are still set below.
  if (x == 0 || y == 0) CIP_REPORT(manager_, CIP_STATUS_WARNING_INVALID_DENSITY, "CIP_JFIFInfo::update()");
  x_dpi = y_dpi = 0;
  switch (in->density_unit()) {
    case 0:
      resolution_.set(x, y, 0);
      break;
    case 1:
      resolution_.set(x, y, 1);
      x_dpi = static_cast<uint32_t>(x);
      y_dpi = static_cast<uint32_t>(y);
      break;
    // Densities per centimetre are converted to dots per inch and rounded: 118 per cm is 299.72,
    // stored as 300.
    case 2:
      resolution_.set(x, y, 3);
      x_dpi = static_cast<uint32_t>(resolution_.x_resolution(1) + 0.5);
      y_dpi = static_cast<uint32_t>(resolution_.y_resolution(1) + 0.5);
      break;
    default:
      CIP_REPORT(manager_, CIP_STATUS_WARNING_INVALID_DENSITY, "CIP_JFIFInfo::update()");
      resolution_.set(0, 0, 0);
      break;
  }
  return true;
}

}  // namespace cip
