/*
 * Maps a colour type to the converter that takes it to XYZ or brings it back. Both methods compare
 * the type with the shared instances by address and create the match through the manager. The two
 * lists cover the same types, so a type that can enter the hub can also leave it.
 */
#include "core/colorspace/cip_cspointconverterfactory.h"

#include "core/colorspace/cip_cspointconverters.h"
#include "framework/base/cip_colortype.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// An xyz argument reaches the final return, as it has no converter of its own; a caller must tell
// that null from a failed creation.
template <class T>
CIP_CsPointConverter<double>* CIP_CsPointConverterFactory<T>::create_to_xyz(const CIP_ColorType* c) {
  CIP_Manager* m = manager_;
  if (!m || !c) return nullptr;
  if (c == CIP_ColorType_gray::instance()) return m->create<Gray2xyz>();
  if (c == CIP_ColorType_gray_reverse::instance()) return m->create<Grayrev2xyz>();
  if (c == CIP_ColorType_s_rgb::instance()) return m->create<Srgb2xyz>();
  if (c == CIP_ColorType_adobe_rgb::instance()) return m->create<Adobergb2xyz>();
  if (c == CIP_ColorType_ycbcr::instance()) return m->create<Ycbcr2xyz>();
  if (c == CIP_ColorType_lstar::instance()) return m->create<Lstar2xyz>();
  if (c == CIP_ColorType_icc_lab::instance()) return m->create<Icclab2xyz>();
  // The one converter here that depends on T: its zero points for a and b differ slightly between
  // 8 and 16 bits.
  if (c == CIP_ColorType_itu_lab::instance()) return m->create<Itulab2xyz<T>>();
  if (c == CIP_ColorType_hsl::instance()) return m->create<Hsl2xyz>();
  if (c == CIP_ColorType_cmy::instance()) return m->create<Cmy2xyz>();
  if (c == CIP_ColorType_cmyk::instance()) return m->create<Cmyk2xyz>();
  return nullptr;
}

// Mirrors create_to_xyz(); a colour type added to one list needs its counterpart in the other, or
// it converts in one direction only.
template <class T>
CIP_CsPointConverter<double>* CIP_CsPointConverterFactory<T>::create_from_xyz(const CIP_ColorType* c) {
  CIP_Manager* m = manager_;
  if (!m || !c) return nullptr;
  if (c == CIP_ColorType_gray::instance()) return m->create<Xyz2gray>();
  if (c == CIP_ColorType_gray_reverse::instance()) return m->create<Xyz2grayrev>();
  if (c == CIP_ColorType_s_rgb::instance()) return m->create<Xyz2srgb>();
  if (c == CIP_ColorType_adobe_rgb::instance()) return m->create<Xyz2adobergb>();
  if (c == CIP_ColorType_ycbcr::instance()) return m->create<Xyz2ycbcr>();
  if (c == CIP_ColorType_lstar::instance()) return m->create<Xyz2lstar>();
  if (c == CIP_ColorType_icc_lab::instance()) return m->create<Xyz2icclab>();
  if (c == CIP_ColorType_itu_lab::instance()) return m->create<Xyz2itulab<T>>();
  if (c == CIP_ColorType_hsl::instance()) return m->create<Xyz2hsl>();
  if (c == CIP_ColorType_cmy::instance()) return m->create<Xyz2cmy>();
  if (c == CIP_ColorType_cmyk::instance()) return m->create<Xyz2cmyk>();
  return nullptr;
}

// The member definitions live in this source file, so a sample type other than these two needs its
// own instantiation here.
template class CIP_CsPointConverterFactory<uint8_t>;
template class CIP_CsPointConverterFactory<uint16_t>;

}  // namespace cip
