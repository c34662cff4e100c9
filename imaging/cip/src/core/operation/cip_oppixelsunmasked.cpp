/*
 * Turns the base's depth and data type, known at run time, into a compile-time sample type and
 * builds the matching engine. The 1-bit case has its own builder; the rest go through the build
 * lambda, which refuses pairs that has_engine() rules out. Refusals are reported with a line
 * number that tells the cases apart, and return null.
 */
#include "core/operation/cip_oppixelsunmasked.h"

#include <type_traits>

#include "core/operation/cip_oppixels1unmasked.h"
#include "core/operation/cip_oppixels8xnbitsunmasked.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

using P = CIP_PixelOperator;

// Whether an engine of OPBin over T is built.
template <class OPBin, class T>
constexpr bool has_engine() {
  // These rules must agree with CIP_OPPIXELS8XN_UNMASKED_INSTANCES: a true for a pair missing
  // there would fail to link.
  if constexpr (std::is_same_v<OPBin, P::Overwrite>) return true;
  if constexpr (std::is_same_v<OPBin, P::And>)
    return std::is_same_v<T, unsigned char> || std::is_same_v<T, unsigned short>;
  if constexpr (std::is_same_v<OPBin, P::MultiplyWithNormalization>) return std::is_same_v<T, unsigned int>;
  if constexpr (std::is_same_v<OPBin, P::Add> || std::is_same_v<OPBin, P::Sub> || std::is_same_v<OPBin, P::Multiply>)
    return !std::is_same_v<T, unsigned char> && !std::is_same_v<T, unsigned short>;
  return false;
}

}  // namespace

template <class OPBin>
CIP_Engine* CIP_OpPixelsUnMasked<OPBin>::create_engine(CIP_Vector<CIP_Engine*>& inputs, uint64_t x, uint64_t y) {
  const CIP_Header& base = *inputs[0]->header();
  const CIP_DataType* type = base.data_type();
  const bool u = type == CIP_DataType_u_integer::instance();
  const bool s = type == CIP_DataType_s_integer::instance();
  const bool f = type == CIP_DataType_floating::instance();
  static const char* const kWhere = "CIP_OpPixelsUnMasked<OPBin, DataType>::create_engine()";
  // line: where the refusal of this depth and type is reported.
  auto build = [&]<class T>(int line) -> CIP_Engine* {
    if constexpr (has_engine<OPBin, T>()) {
      return CIP_OpPixels8xNBitsUnMasked<OPBin, T>(manager_).engine(inputs, x, y);
    } else {
      CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere, line);
      return nullptr;
    }
  };
  // Stays in force for depths without a case and for 1-bit images under operators with no 1-bit
  // engine.
  int line = 207;
  switch (base.bits_per_sample) {
    case 1:
      if constexpr (std::is_same_v<OPBin, P::Overwrite> || std::is_same_v<OPBin, P::And>)
        return CIP_OpPixels1UnMasked<OPBin>(manager_).engine(inputs, x, y);
      break;
    case 8:
      if (u) return build.template operator()<unsigned char>(96);
      if (s) return build.template operator()<signed char>(96);
      // Reached when the type is neither signed nor unsigned integer; the break leads to the
      // shared report below.
      line = 100;
      break;
    case 16:
      if (u) return build.template operator()<unsigned short>(121);
      if (s) return build.template operator()<short>(121);
      line = 125;
      break;
    case 32:
      if (u) return build.template operator()<unsigned int>(146);
      if (s) return build.template operator()<int>(162);
      if (f) return build.template operator()<float>(178);
      line = 182;
      break;
    case 64:
      // At 64 bits just floating samples are accepted; integers fall through to the report.
      if (f) return build.template operator()<double>(200);
      line = 204;
      break;
  }
  CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere, line);
  return nullptr;
}

// And reaches an engine for 1-bit images and for unsigned samples of 8 or 16 bits; Overwrite does
// so for each type the switch accepts.
template class CIP_OpPixelsUnMasked<CIP_PixelOperator::Overwrite>;
template class CIP_OpPixelsUnMasked<CIP_PixelOperator::And>;

}  // namespace cip
