/*
 * Defines the members and the one constant object of each colour type through a macro, and finds a
 * type by its id. instance() returns the address of that object, which is what makes comparing
 * pointers enough. The definitions, the table in from_id and the declarations in the header list
 * the same types, so a new type needs an entry in all three.
 */
#include "framework/base/cip_colortype.h"

namespace cip {

// channels 0 (none, unknown) accept any non-zero count.
#define CIP_DEFINE_COLOR_TYPE(NAME, ID, CHANNELS)                                                       \
  uint16_t CIP_ColorType_##NAME::channels() const { return CHANNELS; }                                   \
  bool CIP_ColorType_##NAME::check_channels(uint32_t count) const {                                      \
    return CHANNELS == 0 ? count != 0 : count == CHANNELS;                                               \
  }                                                                                                      \
  const char* CIP_ColorType_##NAME::name() const { return #NAME; }                                       \
  int32_t CIP_ColorType_##NAME::id() const { return ID; }                                                \
  namespace {                                                                                            \
  constinit const CIP_ColorType_##NAME color_type_##NAME;                                                \
  }                                                                                                      \
  const CIP_ColorType* CIP_ColorType_##NAME::instance() { return &color_type_##NAME; }

// Each entry gives name, id and channel count. cmyk accepts a count of 4 and refuses 3, while none
// accepts 1, 3 or 4 but not 0. The objects are constinit, so instance() can be used even while
// other static objects are being initialised.
CIP_DEFINE_COLOR_TYPE(none, 0, 0)
CIP_DEFINE_COLOR_TYPE(gray, 100, 1)
CIP_DEFINE_COLOR_TYPE(gray_reverse, 102, 1)
CIP_DEFINE_COLOR_TYPE(lstar, 110, 1)
CIP_DEFINE_COLOR_TYPE(s_rgb, 220, 3)
CIP_DEFINE_COLOR_TYPE(adobe_rgb, 240, 3)
CIP_DEFINE_COLOR_TYPE(ycbcr, 300, 3)
CIP_DEFINE_COLOR_TYPE(hsl, 400, 3)
CIP_DEFINE_COLOR_TYPE(icc_lab, 520, 3)
CIP_DEFINE_COLOR_TYPE(itu_lab, 540, 3)
CIP_DEFINE_COLOR_TYPE(xyz, 1000, 3)
CIP_DEFINE_COLOR_TYPE(cmy, 600, 3)
CIP_DEFINE_COLOR_TYPE(cmyk, 2000, 4)
CIP_DEFINE_COLOR_TYPE(unknown, -1, 0)
#undef CIP_DEFINE_COLOR_TYPE

const CIP_ColorType* CIP_ColorType::from_id(int32_t id) {
  // The ids are sparse, so the table is searched and not indexed. A type missing here would come
  // back as unknown even though its instance exists.
  static const CIP_ColorType* const table[] = {
      CIP_ColorType_none::instance(),      CIP_ColorType_gray::instance(),    CIP_ColorType_gray_reverse::instance(),
      CIP_ColorType_lstar::instance(),     CIP_ColorType_s_rgb::instance(),   CIP_ColorType_adobe_rgb::instance(),
      CIP_ColorType_ycbcr::instance(),     CIP_ColorType_hsl::instance(),     CIP_ColorType_icc_lab::instance(),
      CIP_ColorType_itu_lab::instance(),   CIP_ColorType_xyz::instance(),     CIP_ColorType_cmy::instance(),
      CIP_ColorType_cmyk::instance(),      CIP_ColorType_unknown::instance()};
  for (const CIP_ColorType* t : table)
    if (t->id() == id) return t;
  // An id no type has, such as 101, gives the unknown descriptor, so the result is never null; -1
  // is found by the loop itself.
  return CIP_ColorType_unknown::instance();
}

}  // namespace cip
