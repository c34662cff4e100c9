/*
 * Describes a PNG by letting a libpng-backed internal object read the storage and then copying its
 * header fields and chunk values. The internal object stays held after the copy, because the info
 * also gives it out.
 */
#include "core/png/source/cip_pnginfo.h"

#include <cstring>

#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

bool CIP_PNGInfo::load(CIP_InputStorage* storage) {
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_PNGInfo::load()");
    return false;
  }
  loaded_ = 0;
  const int64_t start = storage->position();
  internal_ = CIP_CountedPtr<CIP_PNGInfoInternal>(manager_->create_initiated<CIP_PNGInfoInternal>(storage));
  // A failed read puts the storage back where it was, so another format can be tried from the same
  // byte.
  if (!internal_) {
    storage->seek(start);
    return false;
  }
  copy_png_info();
  loaded_ = 1;
  return true;
}

void CIP_PNGInfo::copy_png_info() {
  const CIP_PNGInfoInternal& in = *internal_.get();
  std::memcpy(signature_, in.signature(), 8);
  width = in.width();
  height = in.height();
  samples_per_pixel = in.channels();
  bits_per_sample = in.bit_depth();
  data_type(CIP_DataType_u_integer::instance());
  encode_type(CIP_EncodeType_flate::instance());
  color_type(in.color_type());
  palette(in.palette());
  const uint8_t code = in.png_color_type();
  // A code outside the five PNG ones becomes 7, the value the field has before loading; 5, for
  // instance, is stored as 7.
  color_type_code_ = (code == 0 || code == 2 || code == 3 || code == 4 || code == 6) ? code : 7;
  interlaced_ = in.interlace_method() == 1 ? 1 : 0;
  filter_method_ = in.filter_method() == 64 ? 64 : 0;
  has_gama_ = in.has_gamma();
  gamma_ = in.has_gamma() ? in.gamma() : 0.0;
  chunks_ = in.chunks();
  has_phys_ = in.has_phys();
  if (in.has_phys())
    resolution_.set(in.phys_x(), in.phys_y(), in.phys_unit() == 1 ? 4 : 0);
  else
    resolution_.set(0.0, 0.0, 0);
}

}  // namespace cip
